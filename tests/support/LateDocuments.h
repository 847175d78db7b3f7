#pragma once
// A document database whose writes land some frames after they were asked for, as requests to a
// server do: tests of write order and of what a later read sees.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Databases.h"

namespace test {

/// The embedded database in memory, with its sets landing `setFrames` frames late and its updates
/// `updateFrames` late (1: on the next frame). Reads, deletes and lists answer as the inner one.
class LateDocuments final : public eng::DocumentDatabase {
public:
    LateDocuments(int setFrames, int updateFrames) : setFrames_(setFrames), updateFrames_(updateFrames) {}

    eng::EmbeddedDocumentDatabase inner{""};

    void Get(const std::string& p, std::function<void(bool, bool, const eng::Json&)> done) override {
        inner.Get(p, std::move(done));
    }
    void Set(const std::string& p, eng::Json f, bool merge, std::function<void(bool)> done) override {
        Later(setFrames_, [this, p, f, merge, done] { inner.Set(p, f, merge, done); });
    }
    void Update(const std::string& p, eng::Json f, std::function<void(bool)> done) override {
        Later(updateFrames_, [this, p, f, done] { inner.Update(p, f, done); });
    }
    void Delete(const std::string& p, std::function<void(bool)> done) override {
        inner.Delete(p, std::move(done));
    }
    void List(const std::string& p,
              std::function<void(bool, const std::vector<eng::DocumentDatabase::Document>&)> done) override {
        inner.List(p, std::move(done));
    }

private:
    static void Later(int frames, std::function<void()> fn) {
        eng::Engine::Instance().MainThread().Post([frames, fn = std::move(fn)] {
            if (frames <= 1)
                fn();
            else
                Later(frames - 1, fn);
        });
    }

    int setFrames_;
    int updateFrames_;
};

}  // namespace test
