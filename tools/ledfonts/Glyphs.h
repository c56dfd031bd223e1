#pragma once
// Rendering sign glyphs: a face shapes a short text (HarfBuzz through Qt's text layout) into an
// outline, which is rasterised 8 x 8 supersampled and thresholded into 16-bit LED columns, cropped
// to ink and stored from the right-most column to the left-most one.
#include <QByteArrayList>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <vector>

#include "Recipe.h"

namespace ledfonts {

using Columns = std::vector<uint16_t>;

constexpr int kSuper = 8;  // supersampling per LED pixel, each way

struct Raster {
    int top = 0, bottom = 15;  // LED rows that may be lit
    int bodyTop = 0, bodyBottom = 15;  // rows the outline is fitted into
    int baseline = 12;         // the baseline lies under this row
    double bold = 0;           // extra stroke width, LED pixels
    double threshold = 0.5;    // coverage that lights a pixel
};

// Rasterises an outline (units: LED pixels x kSuper, baseline at y = 0) squeezed or widened by
// `scale`; no ink gives no columns.
Columns rasterize(const QPainterPath& outline, double scale, const Raster& r);

// Qt finds fonts through fontconfig, which would also offer every installed face that shares a
// recipe face's family and style names (fonts-liberation beside fonts-liberation2). Made before the
// QGuiApplication, this points fontconfig at a configuration of no font folders, so the only faces
// Qt knows are the ones Faces registers.
class RecipeFacesOnly {
public:
    RecipeFacesOnly();
    bool ok() const { return ok_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// The faces of the recipe, registered with Qt's font database so its text layout shapes with
// exactly these files. Qt picks a face by its names, so every font it hands back is compared, table
// by table, with the face's own file.
class Faces {
public:
    // Throws, naming the face, when Qt would not draw a face from its own file.
    explicit Faces(const Recipe& recipe);
    // The outline of `text` in face `id` at `pixelSize`; throws when the face lacks a character or
    // Qt would draw it from another file.
    QPainterPath outline(const QString& id, double pixelSize, const QString& text);
    bool covers(const QString& id, const QString& text) const;

private:
    struct Loaded {
        QString family, style, file;
        QRawFont own;                 // read from the file itself
        QByteArrayList tables;        // the tags of the file's tables
        std::vector<QRawFont> found;  // fonts of Qt's found to be this file
    };
    static QFont font(const Loaded& f, double pixelSize);
    // Throws unless Qt's font `used` for `what` is face `id`'s own file.
    void requireOwnFile(const QString& id, Loaded& f, const QRawFont& used, const QString& what);
    std::map<QString, Loaded> faces_;
};

}  // namespace ledfonts
