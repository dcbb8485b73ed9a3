#pragma once

#include <stdexcept>
#include <string>

// Thrown by the list's members that take an index, when the index names no item (or no
// entry of the selection); the list is left unchanged.
class ListIndexError : public std::out_of_range
{
public:
    explicit ListIndexError(const std::string &what) : std::out_of_range(what) {}
};

// Thrown when an item's icon field does not read as a number (an item whose text held the
// field separator).
class ListFieldError : public std::invalid_argument
{
public:
    explicit ListFieldError(const std::string &what) : std::invalid_argument(what) {}
};
