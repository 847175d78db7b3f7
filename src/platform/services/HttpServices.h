#pragma once
// The online services backed by skyrally-server (--services-url): the same interfaces as the
// embedded ones, answered over HTTP through one ServerConnection. Every answer comes on the main
// thread; a request that fails or times out answers as a failure (ok = false), which the game
// already handles.

#include <deque>
#include <map>
#include <memory>

#include "platform/services/AnalyticsService.h"
#include "platform/services/AuthService.h"
#include "platform/services/Databases.h"
#include "platform/services/ServerConnection.h"
#include "platform/services/SmallServices.h"

namespace eng {

/// Anonymous accounts on the server. The account kept in the local store is the current user
/// from the start of a run, as a platform's persisted sign-in would be.
class HttpAuthService final : public AuthService {
public:
    explicit HttpAuthService(std::shared_ptr<ServerConnection> server) : server_(std::move(server)) {}

    /// Checks the kept account with the server, or makes a new one when there is none or the
    /// server does not know it; fails when the server cannot be reached.
    void SignInAnonymously(std::function<void(const SignInResult&)> done) override;
    std::optional<std::string> CurrentUserId() const override { return server_->UserId(); }
    void SignOut() override { server_->Forget(); }

private:
    std::shared_ptr<ServerConnection> server_;
};

class HttpRealtimeDatabase final : public RealtimeDatabase {
public:
    /// Commits lost to other writers are tried again, up to this many times in all.
    static constexpr int MAX_TRANSACTION_ATTEMPTS = 25;

    explicit HttpRealtimeDatabase(std::shared_ptr<ServerConnection> server) : server_(std::move(server)) {}

    void Get(const std::string& path, std::function<void(bool ok, const Json& value)> done) override;
    void Set(const std::string& path, Json value, std::function<void(bool ok)> done) override;
    void Update(const std::string& path, Json children, std::function<void(bool ok)> done) override;
    /// Reads the node with the versions of its entries, runs `change` on it, and sends what
    /// changed with those versions; when another writer came first (409) it reads and runs
    /// `change` again. `done` gets the value stored after the commit.
    void RunTransaction(const std::string& path, std::function<bool(Json& value)> change,
                        std::function<void(bool committed, const Json& value)> done) override;

private:
    struct Transaction;
    void Attempt(std::shared_ptr<Transaction> t);

    std::shared_ptr<ServerConnection> server_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class HttpDocumentDatabase final : public DocumentDatabase {
public:
    explicit HttpDocumentDatabase(std::shared_ptr<ServerConnection> server) : server_(std::move(server)) {}

    void Get(const std::string& path,
             std::function<void(bool ok, bool exists, const Json& fields)> done) override;
    void Set(const std::string& path, Json fields, bool merge, std::function<void(bool ok)> done) override;
    void Update(const std::string& path, Json fieldPaths, std::function<void(bool ok)> done) override;
    void Delete(const std::string& path, std::function<void(bool ok)> done) override;
    void List(const std::string& path,
              std::function<void(bool ok, const std::vector<Document>& docs)> done) override;
    void Query(const std::string& path, const std::string& field, const Json& value,
               std::function<void(bool ok, const std::vector<Document>& docs)> done) override;
    void Add(const std::string& path, Json fields,
             std::function<void(bool ok, const std::string& id)> done) override;

private:
    void Write(const char* route, Json body, std::function<void(bool)> done);
    void ListLike(const char* route, Json body, std::function<void(bool, const std::vector<Document>&)> done);

    std::shared_ptr<ServerConnection> server_;
};

/// Events go to the server in batches: an event is kept in the local store until the server has
/// acknowledged it, so none is lost when the game closes or the network is down; a batch sent
/// again after a time-out is stored once (it keeps its id).
class HttpAnalytics final : public AnalyticsService {
public:
    static constexpr const char* KEY_PENDING = "SERVER_ANALYTICS_PENDING";
    static constexpr std::size_t MAX_BATCH = 100;
    static constexpr std::size_t MAX_KEPT = 5000;

    HttpAnalytics(std::shared_ptr<ServerConnection> server, std::function<std::int64_t()> nowMillis);

    void LogEvent(const std::string& name, const AnalyticsParams& params) override;
    void SetUserId(const std::string& userId) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    /// Sends what is pending unless a batch is on its way already.
    void Flush();
    std::size_t Pending() const { return pending_.size(); }

private:
    void Save();

    std::shared_ptr<ServerConnection> server_;
    std::function<std::int64_t()> now_;
    std::deque<Json> pending_;  // {name, params, time}
    std::map<std::string, std::string> properties_;
    std::string batchId_;  // of the batch in flight, or kept for its retry
    std::size_t batchSize_ = 0;
    bool sending_ = false;
    bool loaded_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Tells the server which user a crash report would belong to.
class HttpCrashReports final : public CrashReports {
public:
    explicit HttpCrashReports(std::shared_ptr<ServerConnection> server) : server_(std::move(server)) {}
    void SetUserId(const std::string& userId) override;
    std::string userId;

private:
    std::shared_ptr<ServerConnection> server_;
};

}  // namespace eng
