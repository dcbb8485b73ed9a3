#pragma once

#include <QString>
#include <stdexcept>

// A failure of one of the ribbon's members that take an item or load artwork. number() is the
// error number the ribbon has always reported for it.
class RibbonError : public std::runtime_error
{
public:
    enum Number {
        SubscriptOutOfRange = 9, // an item table is full
        ObjectNotSet = 91,       // AddButton before the image list was given
        ResourceNotFound = 326,  // no artwork for this theme and id
        InvalidPicture = 481,    // the artwork could not be decoded
    };

    RibbonError(Number number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number)
    {}
    Number number() const { return m_number; }

private:
    Number m_number;
};
