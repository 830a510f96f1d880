#pragma once
// A Fenwick (binary indexed) tree kept in a vector whose element 0 is unused: element i holds the sum of
// the values from i - lowBit(i) + 1 to i (1-based). The paragraph layout keeps its heights this way and
// the line counter its line counts, so that a paragraph's place or a line's paragraph is a sum over
// the tree and an edit moves nothing after it.
#include <cstddef>
#include <vector>

namespace fenwick {

inline std::size_t lowBit(std::size_t i)
{
    return i & (~i + 1);
}

// Turns the values held in tree[1..] into the tree of their sums, in place.
template<class T>
void build(std::vector<T> &tree)
{
    const std::size_t n = tree.empty() ? 0 : tree.size() - 1;
    for (std::size_t i = 1; i <= n; ++i) {
        if (const std::size_t parent = i + lowBit(i); parent <= n)
            tree[parent] += tree[i];
    }
}

// The reverse of build(): the values again.
template<class T>
void unbuild(std::vector<T> &tree)
{
    const std::size_t n = tree.empty() ? 0 : tree.size() - 1;
    for (std::size_t i = n; i >= 1; --i) {
        if (const std::size_t parent = i + lowBit(i); parent <= n)
            tree[parent] -= tree[i];
    }
}

// Adds delta to the value numbered index (0-based).
template<class T>
void add(std::vector<T> &tree, std::size_t index, T delta)
{
    for (std::size_t i = index + 1; i < tree.size(); i += lowBit(i))
        tree[i] += delta;
}

// The sum of the first count values.
template<class T>
T prefix(const std::vector<T> &tree, std::size_t count)
{
    T total = 0;
    for (std::size_t i = count; i > 0; i -= lowBit(i))
        total += tree[i];
    return total;
}

// The value numbered index (0-based).
template<class T>
T value(const std::vector<T> &tree, std::size_t index)
{
    const std::size_t i = index + 1;
    T v = tree[i];
    const std::size_t from = i - lowBit(i);
    for (std::size_t j = i - 1; j != from; j -= lowBit(j))
        v -= tree[j];
    return v;
}

// The number of leading values whose sum is at most limit (the values being at least 0).
template<class T>
std::size_t countUpTo(const std::vector<T> &tree, T limit)
{
    const std::size_t n = tree.empty() ? 0 : tree.size() - 1;
    std::size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    std::size_t pos = 0;
    for (; n > 0 && step > 0; step /= 2) {
        if (pos + step <= n && tree[pos + step] <= limit) {
            pos += step;
            limit -= tree[pos];
        }
    }
    return pos;
}

} // namespace fenwick
