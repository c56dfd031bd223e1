/*
 * Turns recipe faces into outlines and outlines into LED columns. Faces registers each file with
 * Qt and keeps a QRawFont read from the file and its table tags. It compares every font Qt hands
 * back against that file, caching matches in found. outline shapes text through QTextLayout at
 * kSuper times the pixel size, with the baseline at y = 0. rasterize scales and squeezes that
 * path, averages 8 x 8 blocks into pixel coverage, thresholds it to bits, crops to ink and
 * reverses the columns.
 */
#include "Glyphs.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace ledfonts {

Columns rasterize(const QPainterPath& outline, double scale, const Raster& r) {
    const QRectF b = outline.boundingRect();
    // A path with no area gives no columns, which callers treat as an empty glyph.
    if (outline.isEmpty() || b.width() <= 0) return {};
    // The pen width is in supersampled pixels, half of it on each side of the outline; bold 0.5
    // gives 4.
    const double pen = r.bold * kSuper;
    // The scaled width plus the pen is rounded up to LED columns, with one spare column on each
    // side. For example, a 40-pixel width at scale 1 with no bold gives 5 + 2 = 7.
    const int cells = static_cast<int>(std::ceil((b.width() * scale + pen) / kSuper)) + 2;
    QImage img(cells * kSuper, 16 * kSuper, QImage::Format_Grayscale8);
    img.fill(0);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QTransform t;
        // The origin starts one column in plus half the pen, with the baseline on the bottom edge
        // of row baseline.
        t.translate(kSuper + pen / 2, (r.baseline + 1) * kSuper);
        // A glyph taller than the rows it may use (a madda over alef, dots under a descender) is
        // squeezed towards the baseline rather than cut.
        double squeeze = 1;
        // For example, with baseline 12, bodyTop 0 and no bold, there are 104 pixels of room, so
        // an outline reaching -130 is squeezed to 0.8.
        const double above = (r.baseline + 1 - r.bodyTop) * kSuper - pen / 2;
        const double below = (r.bodyBottom - r.baseline) * kSuper - pen / 2;
        if (b.top() < 0) squeeze = std::min(squeeze, above / -b.top());
        if (b.bottom() > 0) squeeze = std::min(squeeze, below / b.bottom());
        // Past the 0.3 floor the outline is no longer squeezed, and ink beyond the body rows can
        // still be lit if those rows lie in top..bottom.
        t.scale(scale, std::max(squeeze, 0.3));
        // Qt applies the last call first, so the bounds' left edge moves to x = 0 before the path
        // is scaled and placed.
        t.translate(-b.left(), 0);
        p.setBrush(Qt::white);
        if (pen > 0)
            p.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            p.setPen(Qt::NoPen);
        p.drawPath(t.map(outline));  // bold strokes stay round whatever the scale
    }
    std::vector<uint16_t> cols(cells, 0);
    // This is the sum when all 64 subpixels are white; with a 0.5 threshold, 32 white subpixels
    // light the LED.
    const double full = 255.0 * kSuper * kSuper;
    for (int c = 0; c < cells; ++c) {
        // Rows outside top..bottom stay dark whatever ink falls on them.
        for (int row = r.top; row <= r.bottom; ++row) {
            long sum = 0;
            for (int y = row * kSuper; y < (row + 1) * kSuper; ++y) {
                const uchar* line = img.constScanLine(y);
                for (int x = c * kSuper; x < (c + 1) * kSuper; ++x) sum += line[x];
            }
            if (sum / full >= r.threshold) cols[c] |= static_cast<uint16_t>(1u << row);
        }
    }
    // Blank columns are cropped from both ends; if no column is lit, the result is empty.
    int first = 0, last = cells - 1;
    while (first <= last && cols[first] == 0) ++first;
    while (last >= first && cols[last] == 0) --last;
    Columns stored;
    for (int c = last; c >= first; --c) stored.push_back(cols[c]);  // right-most column first
    return stored;
}

namespace {

// The tags of a TrueType or OpenType file's tables, from its table directory.
QByteArrayList tableTags(const QString& id, const QString& file) {
    QFile f(file);
    // The first 12 bytes are the sfnt header, which holds the version tag and, at offset 4, the
    // big-endian table count.
    const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(12) : QByteArray();
    // A collection holds several faces, and the file alone would not say which one is meant.
    if (head.size() == 12 && head.startsWith("ttcf"))
        throw RecipeError(("face " + id + ": " + file + " is a TrueType collection of " +
                           QString::number(qFromBigEndian<quint32>(head.constData() + 8)) +
                           " faces; name a file that holds one face")
                              .toStdString());
    const bool sfnt = head.size() == 12 && (head.startsWith(QByteArray("\0\1\0\0", 4)) ||
                                            head.startsWith("OTTO") || head.startsWith("true"));
    const int count = sfnt ? qFromBigEndian<quint16>(head.constData() + 4) : 0;
    // Each table record is 16 bytes and starts with its 4-byte tag.
    const QByteArray records = f.read(16 * count);
    // A file with no tables, or one cut short, is refused.
    if (count == 0 || records.size() != 16 * count)
        throw RecipeError(("face " + id + ": " + file + " is not a TrueType or OpenType face").toStdString());
    QByteArrayList tags;
    for (int i = 0; i < count; ++i) tags << records.mid(16 * i, 4);
    return tags;
}

}  // namespace

RecipeFacesOnly::RecipeFacesOnly() {
    QFile conf(dir_.filePath("fonts.conf"));
    // The configuration names no font folders, so fontconfig offers no installed faces.
    ok_ = dir_.isValid() && conf.open(QIODevice::WriteOnly) &&
          conf.write(
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
              "<fontconfig/>\n") > 0 &&
          conf.flush();
    // On failure the environment is left alone, and the caller learns of it through ok().
    if (!ok_) return;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    qunsetenv("FONTCONFIG_SYSROOT");  // it would be put before the file's path
}

Faces::Faces(const Recipe& recipe) {
    for (const auto& [id, face] : recipe.faces) {
        const int app = QFontDatabase::addApplicationFont(face.file);
        const QStringList families = QFontDatabase::applicationFontFamilies(app);
        if (app < 0 || families.isEmpty())
            throw RecipeError(("face " + id + ": cannot load " + face.file).toStdString());
        // This font is read straight from the file; the size only serves coverage tests and table
        // comparison.
        const QRawFont own(face.file, 16);
        faces_[id] = {families.first(), own.styleName(), face.file, own, tableTags(id, face.file), {}};
    }
    // Two faces of the same names leave Qt only one of them: refuse before any glyph is drawn.
    for (auto& [id, f] : faces_) requireOwnFile(id, f, QRawFont::fromFont(font(f, 16)), "it");
}

bool Faces::covers(const QString& id, const QString& text) const {
    const QRawFont& own = faces_.at(id).own;
    for (QChar c : text)
        if (c.unicode() != 0x200D && !own.supportsCharacter(c)) return false;
    return true;
}

QFont Faces::font(const Loaded& f, double pixelSize) {
    QFont font(f.family);
    font.setStyleName(f.style);
    // The size is rounded to whole pixels: for example, 12.3 x 8 = 98.4 gives 98.
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    // No merging: a character the face lacks must not be drawn from another face.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void Faces::requireOwnFile(const QString& id, Loaded& f, const QRawFont& used, const QString& what) {
    // A font already matched skips the table comparison. Otherwise an invalid font, or any table
    // that differs, throws.
    if (std::find(f.found.begin(), f.found.end(), used) != f.found.end()) return;
    const bool same =
        used.isValid() && std::all_of(f.tables.begin(), f.tables.end(), [&](const QByteArray& tag) {
            return used.fontTable(tag.constData()) == f.own.fontTable(tag.constData());
        });
    if (!same)
        throw RecipeError(("face " + id + " (" + f.file + "): Qt would draw " + what +
                           " from another file named " + used.familyName() + " " + used.styleName())
                              .toStdString());
    f.found.push_back(used);
}

QPainterPath Faces::outline(const QString& id, double pixelSize, const QString& text) {
    Loaded& f = faces_.at(id);
    QTextLayout layout(text, font(f, pixelSize * kSuper));
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width this large keeps the whole text on one line.
    line.setLineWidth(1e6);
    layout.endLayout();
    QPainterPath path;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        requireOwnFile(id, f, raw, "\"" + text + "\"");
        const auto glyphs = run.glyphIndexes();
        const auto positions = run.positions();
        for (int i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] == 0) continue;  // a joiner the face has no glyph for
            QPainterPath g = raw.pathForGlyph(glyphs[i]);
            g.translate(positions[i]);
            path.addPath(g);
        }
    }
    // This moves the baseline to y = 0, where rasterize expects it.
    path.translate(0, -line.ascent());
    return path;
}

}  // namespace ledfonts
