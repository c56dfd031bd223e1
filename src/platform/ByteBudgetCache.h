#pragma once
// A cache bounded by the bytes its values hold rather than by their number: a movie of a few huge
// pictures and one of many small ones cost the same at most. The entry used longest ago makes room
// for a new one, and a value that alone passes the budget is not kept at all.
#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace ledshow {

template <typename Key, typename Value>
class ByteBudgetCache {
public:
    explicit ByteBudgetCache(size_t budget) : budget_(budget) {}

    // The value under `key`, now the most recently used; null when there is none. The pointer
    // stays valid until the next insert.
    Value* find(const Key& key) {
        const auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second.place);
        return &it->second.value;
    }

    // Keeps `value`, counted as `bytes`, dropping the entries used longest ago to make room.
    // Null, with `value` left as it was, when it alone passes the budget.
    Value* insert(const Key& key, Value&& value, size_t bytes) {
        erase(key);
        if (bytes > budget_) return nullptr;
        dropOldestUntil(budget_ - bytes);
        order_.push_back(key);
        Entry& e =
            entries_.try_emplace(key, Entry{std::move(value), bytes, std::prev(order_.end())}).first->second;
        bytes_ += bytes;
        return &e.value;
    }

    void erase(const Key& key) {
        const auto it = entries_.find(key);
        if (it == entries_.end()) return;
        bytes_ -= it->second.bytes;
        order_.erase(it->second.place);
        entries_.erase(it);
    }

    // A new budget, met at once by dropping the entries used longest ago.
    void setBudget(size_t budget) {
        budget_ = budget;
        dropOldestUntil(budget_);
    }

    size_t bytes() const { return bytes_; }
    size_t budget() const { return budget_; }
    size_t size() const { return entries_.size(); }

private:
    void dropOldestUntil(size_t bytes) {
        while (bytes_ > bytes) {
            const Key oldest = order_.front();
            erase(oldest);
        }
    }

    struct Entry {
        Value value;
        size_t bytes;
        typename std::list<Key>::iterator place;
    };
    size_t budget_;
    size_t bytes_ = 0;
    std::list<Key> order_;  // least recently used first
    std::unordered_map<Key, Entry> entries_;
};

}  // namespace ledshow
