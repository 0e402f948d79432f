/*
 * `Ring` keeps items in a vector that grows by `push_back` until it reaches capacity. From then
 * on, `head_` marks the oldest slot: each new item overwrites it and advances `head_`.
 * `operator[]` maps a logical index, oldest first, onto storage with a modulo, and the iterator
 * walks those logical indices, so range loops see items from oldest to newest.
 */
#pragma once
// A fixed-capacity queue: appending to a full one drops the oldest, with no allocation once
// the storage has grown to its capacity.
#include <cstddef>
#include <vector>

namespace kerbwright::state {

template <class T>
class Ring {
public:
    explicit Ring(std::size_t capacity) : capacity_(capacity) {}

    std::size_t size() const { return items_.size(); }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return items_.empty(); }

    // Index 0 is the oldest.
    const T& operator[](std::size_t i) const { return items_[(head_ + i) % items_.size()]; }
    // Both need a non-empty ring. `back` is the newest item.
    const T& back() const { return (*this)[size() - 1]; }
    const T& front() const { return (*this)[0]; }

    void push_back(T item) {
        if (items_.size() < capacity_) {
            items_.push_back(std::move(item));
            return;
        }
        // Example: with capacity 3 holding a, b, c and `head_` at 0, pushing d overwrites a and
        // moves `head_` to 1, so [0] is b and [2] is d.
        items_[head_] = std::move(item);
        head_ = (head_ + 1) % capacity_;
    }

    void clear() {
        // `vector::clear` keeps the allocated storage, so refilling up to capacity does not
        // allocate again.
        items_.clear();
        head_ = 0;
    }

    class const_iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::random_access_iterator_tag;
        const_iterator() = default;
        const_iterator(const Ring* r, std::size_t i) : r_(r), i_(i) {}
        const T& operator*() const { return (*r_)[i_]; }
        const T* operator->() const { return &(*r_)[i_]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto c = *this; ++i_; return c; }
        // Equality compares only the index, not which ring the iterator belongs to.
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        // The distance is the difference of logical indices.
        std::ptrdiff_t operator-(const const_iterator& o) const {
            return static_cast<std::ptrdiff_t>(i_) - static_cast<std::ptrdiff_t>(o.i_);
        }

    private:
        const Ring* r_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::size_t capacity_;
    std::vector<T> items_;
    std::size_t head_ = 0;
};

}  // namespace kerbwright::state
