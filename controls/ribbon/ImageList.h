#pragma once

#include <QList>
#include <QPixmap>
#include <stdexcept>

// Raised when a picture number names no picture of the list.
class ImageListIndexError : public std::out_of_range
{
public:
    // The number the platform's image list gives this error.
    static constexpr int Number = 35600;

    explicit ImageListIndexError(int pictureNumber);
    int pictureNumber() const { return m_pictureNumber; }

private:
    int m_pictureNumber;
};

// An ordered list of pictures that a window hands to its widgets (the ribbon takes its button
// icons from one). Pictures are numbered from 1, in the order they were added.
class ImageList
{
public:
    void add(const QPixmap &picture);
    int count() const { return int(m_pictures.size()); }
    // Picture number 1 to count(); throws ImageListIndexError for any other number.
    QPixmap picture(int number) const;
    void clear() { m_pictures.clear(); }

private:
    QList<QPixmap> m_pictures;
};
