#pragma once
// Records kept as JSON texts in the local key-value store, read so that a bad text never stops
// the game.
//
// A record type T gives two free functions found by argument-dependent look-up:
//
//   void to_json(sky::RecordJson& j, const T& v);     // fields in declaration order
//   void from_json(const sky::RecordJson& j, T& v);   // one sky::record::Field per member
//
// from_json must read field by field with `record::Field`, never with j.get<U>() on a whole
// object (which throws at the first surprise): a missing field, or one that is null, keeps the
// member's default; a field of the wrong type also keeps the default and is counted, so the
// reader below knows the text needed mending. Fields the record does not know are ignored.
//
//   struct Energy { int currentEnergy = 20; std::int64_t regenerationStartTime = 0; };
//   void to_json(sky::RecordJson& j, const Energy& v) {
//       j = {{"currentEnergy", v.currentEnergy}, {"regenerationStartTime", v.regenerationStartTime}};
//   }
//   void from_json(const sky::RecordJson& j, Energy& v) {
//       sky::record::Field(j, "currentEnergy", v.currentEnergy);
//       sky::record::Field(j, "regenerationStartTime", v.regenerationStartTime);
//   }
//
// A record whose stored keys are just its members' names, in declaration order, says so in one
// line instead (at namespace scope, where the type's own functions would stand):
//
//   SKY_STORED_RECORD(Energy, currentEnergy, regenerationStartTime)
//
//   std::optional<Energy> e = sky::ReadStoredRecord<Energy>("KEY_SOMETHING");
//   sky::WriteStoredRecord("KEY_SOMETHING", *e);
//
// What a read does with a bad text (nothing is lost silently):
// - not JSON, or not the root the record expects (an object; an array for std::vector<T>): logged
//   as an error, the text is moved to "<KEY>_UNREADABLE_BACKUP" (the key is emptied) and the read
//   answers nullopt, as if nothing were stored;
// - JSON with fields of the wrong type: logged as a warning, the text is copied to the backup key,
//   and the read answers the record with those fields at their defaults; the key itself is left
//   alone until the owner next writes the record.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/PlayerPrefExtension.h"

namespace sky {

/// JSON that keeps its members in insertion order, so records serialise in declaration order.
using RecordJson = nlohmann::ordered_json;

enum class StoredRecordStatus {
    Absent,      ///< no key, or empty text
    Read,        ///< read as it was
    Mended,      ///< read, with some fields of the wrong type put back to their defaults
    Unreadable,  ///< not the expected JSON; moved to the backup key
};

/// "<key>_UNREADABLE_BACKUP".
std::string UnreadableBackupKey(std::string_view key);

namespace record {

/// Wrong-typed fields met since the last ResetProblems() on this thread.
int Problems();
void ResetProblems();
void NoteProblem(std::string_view field);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

/// Reads `value` into `out`; false (and `out` untouched) when its JSON type does not fit.
/// Integers accept whole numbers within their range (also written as 5.0); floats any number;
/// records an object; vectors an array, whose unfitting elements are dropped and counted.
template <class T>
bool Value(const RecordJson& value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return false;
        out = value.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (value.is_number_integer()) {
            if (value.is_number_unsigned()) {
                const auto u = value.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(Limits::max())) return false;
                out = static_cast<T>(u);
                return true;
            }
            const auto i = value.get<std::int64_t>();
            if (i < static_cast<std::int64_t>(Limits::min()) || i > static_cast<std::int64_t>(Limits::max()))
                return false;
            out = static_cast<T>(i);
            return true;
        }
        if (value.is_number_float()) {
            const double d = value.get<double>();
            // The range first: converting a double outside the integer's range is undefined.
            const double bound = std::ldexp(1.0, Limits::digits);  // 2^31 for int, exactly
            if (!(d >= (Limits::is_signed ? -bound : 0.0) && d < bound)) return false;
            if (d != std::trunc(d)) return false;
            out = static_cast<T>(d);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) return false;
        out = value.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return false;
        out = value.get<std::string>();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!Value(value, inner)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return false;
        T list;
        for (const auto& element : value) {
            typename T::value_type item{};
            if (element.is_null() || !Value(element, item)) {
                NoteProblem("[]");
                continue;
            }
            list.push_back(std::move(item));
        }
        out = std::move(list);
        return true;
    } else {
        if (!value.is_object()) return false;
        T read{};
        from_json(value, read);
        out = std::move(read);
        return true;
    }
}

/// Reads member `name` of `object` into `out`. Missing or null: `out` keeps its value (a null
/// optional becomes nullopt). Wrong type: `out` keeps its value and the problem is counted.
template <class T>
void Field(const RecordJson& object, std::string_view name, T& out) {
    if (!object.is_object()) return;
    const auto it = object.find(name);
    if (it == object.end()) return;
    if (it->is_null()) {
        if constexpr (IsOptional<T>::value) out.reset();
        return;
    }
    if (!Value(*it, out)) NoteProblem(name);
}

/// Logs why the text of `key` could not be read as it was, and keeps it under the backup key
/// (unless the backup already holds that very text). With `moveAside` the key is emptied too.
void KeepBadText(std::string_view key, const std::string& text, std::string_view reason, bool moveAside);

}  // namespace record

/// Parses `text` as a T (see the top of this file); `status` tells what was found. Stores nothing.
template <class T>
std::optional<T> ParseRecord(const std::string& text, StoredRecordStatus& status) {
    status = StoredRecordStatus::Absent;
    if (text.empty()) return std::nullopt;
    const RecordJson doc = RecordJson::parse(text, nullptr, false);
    const bool rootFits =
        !doc.is_discarded() && (record::IsVector<T>::value ? doc.is_array() : doc.is_object());
    if (!rootFits) {
        status = StoredRecordStatus::Unreadable;
        return std::nullopt;
    }
    record::ResetProblems();
    T value{};
    record::Value(doc, value);
    status = record::Problems() > 0 ? StoredRecordStatus::Mended : StoredRecordStatus::Read;
    return value;
}

/// Reads the record stored under `key`; nullopt when absent or unreadable (see the top of this
/// file for what happens to a bad text).
template <class T>
std::optional<T> ReadStoredRecord(std::string_view key, StoredRecordStatus* statusOut = nullptr) {
    const std::string text = PlayerPrefExtension::GetString(key);
    StoredRecordStatus status = StoredRecordStatus::Absent;
    std::optional<T> value = ParseRecord<T>(text, status);
    if (status == StoredRecordStatus::Unreadable)
        record::KeepBadText(key, text, "it is not the JSON it should be", true);
    else if (status == StoredRecordStatus::Mended)
        record::KeepBadText(key, text, "some fields have the wrong type and read as their defaults", false);
    if (statusOut) *statusOut = status;
    return value;
}

/// The record as one line of JSON, fields in declaration order.
template <class T>
std::string RecordToText(const T& value) {
    const RecordJson j = value;
    return j.dump();
}

/// Writes the whole record under `key` as one line of JSON.
template <class T>
void WriteStoredRecord(std::string_view key, const T& value) {
    PlayerPrefExtension::SetString(key, RecordToText(value));
}

}  // namespace sky

#define SKY_RECORD_WRITE_FIELD(member) j[#member] = v.member;
#define SKY_RECORD_READ_FIELD(member) ::sky::record::Field(j, #member, v.member);
/// to_json and from_json for `Type`, stored as one key per listed member, named as the member.
#define SKY_STORED_RECORD(Type, ...)                                                   \
    void to_json(::sky::RecordJson& j, const Type& v) {                                \
        j = ::sky::RecordJson::object();                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SKY_RECORD_WRITE_FIELD, __VA_ARGS__)) \
    }                                                                                  \
    void from_json(const ::sky::RecordJson& j, Type& v) {                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SKY_RECORD_READ_FIELD, __VA_ARGS__))  \
    }
