/*
 * Saves a match's inputs and state hashes as text records and parses them back into ReplayData.
 * WriteReplay puts the version line first and the end record last. ReadReplay checks the version
 * before it looks at any record, and returns data only after it has seen both a header and an end.
 * The two must agree on the tags, the order of fields on a line and the names of the input kinds.
 */
#include "frontend/headless/Replay.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/BoundedInput.h"

namespace sky::headless {
namespace {

constexpr const char* kMagic = "skyrally-replay";

const char* KindName(eng::InputEvent::Kind k) {
    switch (k) {
        case eng::InputEvent::Kind::FingerDown:
            return "down";
        case eng::InputEvent::Kind::FingerMove:
            return "move";
        case eng::InputEvent::Kind::FingerUp:
            return "up";
        case eng::InputEvent::Kind::KeyDown:
            return "keydown";
        case eng::InputEvent::Kind::KeyUp:
            return "keyup";
        case eng::InputEvent::Kind::Text:
            return "text";
    }
    return "?";
}

// The inverse of KindName. A new kind needs an entry in both: without one there it is written as
// "?", which this refuses on reading.
std::optional<eng::InputEvent::Kind> KindFrom(const std::string& s) {
    using K = eng::InputEvent::Kind;
    if (s == "down") return K::FingerDown;
    if (s == "move") return K::FingerMove;
    if (s == "up") return K::FingerUp;
    if (s == "keydown") return K::KeyDown;
    if (s == "keyup") return K::KeyUp;
    if (s == "text") return K::Text;
    return std::nullopt;
}

// Nine significant digits are enough for any finite float to read back as exactly the same value.
// With fewer, a replayed touch could land slightly off and the match could drift from its hashes.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

bool WriteReplay(const std::filesystem::path& path, const ReplayData& data, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the replay file " + path.string();
        return false;
    }
    out << kMagic << ' ' << ReplayData::kVersion << '\n';
    out << "header " << data.header.dump() << '\n';
    // The map yields frames in ascending order, and each vector keeps the order in which its
    // events were fed.
    for (const auto& [frame, events] : data.inputs) {
        for (const auto& e : events) {
            out << "i " << frame << ' ' << KindName(e.kind) << ' ' << e.finger << ' '
                << FloatText(e.position.x) << ' ' << FloatText(e.position.y);
            // JSON quoting escapes line breaks, so typed text cannot split the record over two
            // lines.
            if (e.kind == eng::InputEvent::Kind::Text) out << ' ' << nlohmann::json(e.text).dump();
            out << '\n';
        }
    }
    for (const auto& [second, hash] : data.hashes) out << "h " << second << ' ' << hash << '\n';
    out << "end " << data.frames << '\n';
    // Buffered output may fail only when it reaches the file, so the stream is flushed before the
    // last check.
    out.flush();
    if (!out) {
        error = "cannot write the replay file " + path.string();
        return false;
    }
    return true;
}

std::optional<ReplayData> ReadReplay(const std::filesystem::path& path, std::string& error) {
    std::string why;
    const auto content = eng::ReadFileLimited(path, ReplayData::kMaxBytes, why);
    if (!content) {
        error = "cannot use the replay file: " + why;
        return std::nullopt;
    }
    std::istringstream in(*content);
    ReplayData data;
    std::string line;
    int lineNo = 0;
    // Sets `error` to path, line and reason, as in "a.txt:3: malformed input line", and gives the
    // nullopt to return.
    auto fail = [&](const std::string& reason) {
        error = path.string() + ":" + std::to_string(lineNo) + ": " + reason;
        return std::nullopt;
    };

    if (!std::getline(in, line)) return fail("empty file: not a replay");
    ++lineNo;
    {
        std::istringstream ss(line);
        std::string magic;
        int version = 0;
        if (!(ss >> magic >> version) || magic != kMagic) return fail("not a skyrally replay file");
        if (version != ReplayData::kVersion)
            return fail("replay version " + std::to_string(version) +
                        " is not supported (this build reads version " +
                        std::to_string(ReplayData::kVersion) + ")");
    }
    bool ended = false;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines are skipped but still counted, so reported line numbers match the file.
        if (line.empty()) continue;
        if (ended) return fail("data after the end of the replay");
        std::istringstream ss(line);
        std::string tag;
        ss >> tag;
        if (tag == "header") {
            std::string rest;
            // Takes what follows the tag; the leading space is whitespace that JSON allows.
            std::getline(ss, rest);
            auto header = eng::ParseJsonLimited(rest, why);
            if (!header) return fail("the header is " + why);
            if (!header->is_object()) return fail("the header is not a JSON object");
            data.header = std::move(*header);
            haveHeader = true;
        } else if (tag == "i") {
            std::int64_t frame = 0;
            std::string kind;
            eng::InputEvent e{};
            // Extraction stops right after y, which leaves only the JSON string on the line for a
            // text event.
            if (!(ss >> frame >> kind >> e.finger >> e.position.x >> e.position.y))
                return fail("malformed input line");
            auto k = KindFrom(kind);
            if (!k) return fail("unknown input kind '" + kind + "'");
            e.kind = *k;
            if (e.kind == eng::InputEvent::Kind::Text) {
                std::string rest;
                std::getline(ss, rest);
                auto text = eng::ParseJsonLimited(rest, why);
                if (!text || !text->is_string()) return fail("malformed text input");
                e.text = text->get<std::string>();
            }
            // Events are fed before their frame and frames count from 1, so 0 or less has no frame
            // to go to.
            if (frame < 1) return fail("input before the first frame");
            data.inputs[frame].push_back(e);
        } else if (tag == "h") {
            std::int64_t second = 0;
            std::uint64_t hash = 0;
            if (!(ss >> second >> hash)) return fail("malformed hash line");
            // If a second appears twice, the later hash replaces the earlier one; input lines for
            // one frame add up instead.
            data.hashes[second] = hash;
        } else if (tag == "end") {
            if (!(ss >> data.frames) || data.frames < 0) return fail("malformed end line");
            ended = true;
        } else {
            return fail("unknown record '" + tag + "'");
        }
    }
    if (!haveHeader) return fail("the replay has no header");
    // The message carries no line number, because the fault is a line that is not there.
    if (!ended) {
        error = path.string() + ": the replay is truncated (no end record)";
        return std::nullopt;
    }
    return data;
}

}  // namespace sky::headless
