/*
 * Keeps pictures in the order they were added and hands them out by 1-based number; any number
 * outside 1 to count() raises ImageListIndexError carrying that number.
 */
#include "controls/ribbon/ImageList.h"

#include <string>

ImageListIndexError::ImageListIndexError(int pictureNumber)
    : std::out_of_range("Index out of bounds: the image list has no picture " +
                        std::to_string(pictureNumber)),
      m_pictureNumber(pictureNumber)
{}

void ImageList::add(const QPixmap &picture)
{
    m_pictures.append(picture);
}

QPixmap ImageList::picture(int number) const
{
    if (number < 1 || number > count())
        throw ImageListIndexError(number);
    return m_pictures.at(number - 1);
}
