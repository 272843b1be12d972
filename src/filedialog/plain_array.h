#pragma once
// A growing array of plain values whose growth reallocates in place where the C
// library can (large blocks are remapped, not copied), so a list that grows to
// many megabytes never holds its old and new copy at once.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace q4 {

template <typename T>
class PlainArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    PlainArray() = default;
    PlainArray(const PlainArray& other) { append(other.data_, other.size_); }
    PlainArray& operator=(const PlainArray& other) {
        if (this != &other) {
            clear();
            append(other.data_, other.size_);
        }
        return *this;
    }
    ~PlainArray();

    std::size_t size() const { return size_; }
    const T* data() const { return data_; }
    T* data() { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

    void clear() { size_ = 0; }
    void append(const T* values, std::size_t count);
    void push_back(T value) { append(&value, 1); }
    // Inserts one value at the front (a full move: rare, once per list).
    void push_front(T value);

  private:
    void reserve(std::size_t count);

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

template <typename T>
PlainArray<T>::~PlainArray() {
    std::free(data_);
}

template <typename T>
void PlainArray<T>::reserve(std::size_t count) {
    if (count <= capacity_) return;
    std::size_t capacity = capacity_ < 16 ? 16 : capacity_;
    while (capacity < count) capacity += capacity / 2;
    void* grown = std::realloc(data_, capacity * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
}

template <typename T>
void PlainArray<T>::append(const T* values, std::size_t count) {
    reserve(size_ + count);
    if (count > 0) std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
}

template <typename T>
void PlainArray<T>::push_front(T value) {
    reserve(size_ + 1);
    std::memmove(data_ + 1, data_, size_ * sizeof(T));
    data_[0] = value;
    ++size_;
}

}  // namespace q4
