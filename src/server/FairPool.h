#pragma once
// A pool of at most `limit` connections handed out first come, first served. With hundreds of
// request threads waiting on a few connections, a plain mutex and condition variable wake them in
// no particular order, and the unlucky ones wait for hundreds of milliseconds; here a returned
// connection goes straight to the longest waiter.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace srv {

template <typename T>
class FairPool {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    FairPool(int limit, Factory make) : limit_(limit < 1 ? 1 : limit), make_(std::move(make)) {}

    /// A connection, made when none is idle and the limit allows. Throws what the factory throws.
    std::unique_ptr<T> Acquire() {
        std::unique_lock lock(mutex_);
        if (waiters_.empty() && !idle_.empty()) {
            auto conn = std::move(idle_.back());
            idle_.pop_back();
            return conn;
        }
        if (waiters_.empty() && open_ < limit_) {
            ++open_;
            lock.unlock();
            return Make();
        }
        Waiter w;
        waiters_.push_back(&w);
        w.ready.wait(lock, [&] { return w.handed; });
        if (w.conn) return std::move(w.conn);
        lock.unlock();
        return Make();  // a slot freed by a dropped connection
    }

    /// Gives a connection back; `broken` drops it (a fresh one is made in its place when needed).
    void Release(std::unique_ptr<T> conn, bool broken = false) {
        std::lock_guard lock(mutex_);
        if (broken) conn.reset();
        if (!waiters_.empty()) {
            Waiter* w = waiters_.front();
            waiters_.pop_front();
            w->conn = std::move(conn);  // null: the waiter makes its own in the freed slot
            w->handed = true;
            w->ready.notify_one();
            return;
        }
        if (conn)
            idle_.push_back(std::move(conn));
        else
            --open_;
    }

private:
    struct Waiter {
        std::condition_variable ready;
        std::unique_ptr<T> conn;
        bool handed = false;
    };

    std::unique_ptr<T> Make() {
        try {
            return make_();
        } catch (...) {
            Release(nullptr, true);
            throw;
        }
    }

    const int limit_;
    Factory make_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> idle_;
    std::deque<Waiter*> waiters_;
    int open_ = 0;
};

/// Holds a pooled connection for a scope and gives it back.
template <typename T>
class Lease {
public:
    explicit Lease(FairPool<T>& pool) : pool_(pool), conn_(pool.Acquire()) {}
    ~Lease() { pool_.Release(std::move(conn_), broken_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    T* operator->() const { return conn_.get(); }
    T& operator*() const { return *conn_; }
    void MarkBroken() { broken_ = true; }

private:
    FairPool<T>& pool_;
    std::unique_ptr<T> conn_;
    bool broken_ = false;
};

}  // namespace srv
