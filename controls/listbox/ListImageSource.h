#pragma once

#include <QPixmap>

// Where a list takes its item pictures from (its ImageList): a numbered set of pictures.
class ListImageSource
{
public:
    virtual ~ListImageSource() = default;
    // The picture at position vIndex; std::out_of_range when there is none.
    virtual QPixmap ListImages(int vIndex) const = 0;
};
