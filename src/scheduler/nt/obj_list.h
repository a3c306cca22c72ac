// The owning lists of the uninstaller's components. TObjectList keeps its objects sorted by a
// comparison the caller gives; equal entries are accepted, and the search finds the leftmost
// entry that is not less than the key, where a sorted insert puts a new entry (so an entry
// goes before those equal to it). TDesignList keeps its objects in the order they were added
// and owns them unless told otherwise.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace scheduler {

template <class T>
class TObjectList {
public:
    // Negative, 0 or positive as the first is less than, equal to or greater than the second.
    using Compare = std::function<int(const T&, const T&)>;

    explicit TObjectList(Compare compare) : compare_(std::move(compare)) {}
    virtual ~TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    std::size_t Count() const { return items_.size(); }
    T& Items(std::size_t index) const { return *items_.at(index); }
    void Delete(std::size_t index) {
        if (index >= items_.size()) throw std::out_of_range("TObjectList index out of range");
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void Clear() { items_.clear(); }

    // The leftmost position whose entry is not less than `key` (Count() when none is); `found`
    // tells whether that entry equals the key.
    std::size_t Search(const T& key, bool* found = nullptr) const {
        std::size_t low = 0;
        std::size_t high = items_.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (compare_(*items_[middle], key) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        if (found) *found = low < items_.size() && compare_(*items_[low], key) == 0;
        return low;
    }

    // Inserts at the position Search gives; answers it. The list owns the object.
    std::size_t Insert(std::unique_ptr<T> item) {
        const std::size_t at = Search(*item);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return at;
    }

private:
    Compare compare_;
    std::vector<std::unique_ptr<T>> items_;
};

template <class T>
class TDesignList {
public:
    explicit TDesignList(bool owns_objects = true) : owns_(owns_objects) {}
    virtual ~TDesignList() { free_all(); }
    TDesignList(const TDesignList&) = delete;
    TDesignList& operator=(const TDesignList&) = delete;

    bool OwnsObjects() const { return owns_; }
    std::size_t Count() const { return items_.size(); }
    T* Items(std::size_t index) const { return items_.at(index); }
    // Appends; answers the index.
    std::size_t Add(T* item) {
        items_.push_back(item);
        return items_.size() - 1;
    }
    std::ptrdiff_t IndexOf(const T* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    // Frees the object when owning, then removes its slot.
    virtual void Delete(std::size_t index) {
        if (index >= items_.size()) throw std::out_of_range("TDesignList index out of range");
        if (owns_) delete items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Frees every object when owning, then empties the list.
    virtual void Clear() {
        free_all();
        items_.clear();
    }

private:
    void free_all() {
        if (owns_)
            for (T* item : items_) delete item;
    }

    bool owns_;
    std::vector<T*> items_;
};

} // namespace scheduler
