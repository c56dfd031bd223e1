#include "Glyphs.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ledfonts {

Columns rasterize(const QPainterPath& outline, double scale, const Raster& r) {
    const QRectF b = outline.boundingRect();
    if (outline.isEmpty() || b.width() <= 0) return {};
    const double pen = r.bold * kSuper;
    const int cells = static_cast<int>(std::ceil((b.width() * scale + pen) / kSuper)) + 2;
    QImage img(cells * kSuper, 16 * kSuper, QImage::Format_Grayscale8);
    img.fill(0);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QTransform t;
        t.translate(kSuper + pen / 2, (r.baseline + 1) * kSuper);
        // A glyph taller than the rows it may use (a madda over alef, dots under a descender) is
        // squeezed towards the baseline rather than cut.
        double squeeze = 1;
        const double above = (r.baseline + 1 - r.bodyTop) * kSuper - pen / 2;
        const double below = (r.bodyBottom - r.baseline) * kSuper - pen / 2;
        if (b.top() < 0) squeeze = std::min(squeeze, above / -b.top());
        if (b.bottom() > 0) squeeze = std::min(squeeze, below / b.bottom());
        t.scale(scale, std::max(squeeze, 0.3));
        t.translate(-b.left(), 0);
        p.setBrush(Qt::white);
        if (pen > 0)
            p.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            p.setPen(Qt::NoPen);
        p.drawPath(t.map(outline));  // bold strokes stay round whatever the scale
    }
    std::vector<uint16_t> cols(cells, 0);
    const double full = 255.0 * kSuper * kSuper;
    for (int c = 0; c < cells; ++c) {
        for (int row = r.top; row <= r.bottom; ++row) {
            long sum = 0;
            for (int y = row * kSuper; y < (row + 1) * kSuper; ++y) {
                const uchar* line = img.constScanLine(y);
                for (int x = c * kSuper; x < (c + 1) * kSuper; ++x) sum += line[x];
            }
            if (sum / full >= r.threshold) cols[c] |= static_cast<uint16_t>(1u << row);
        }
    }
    int first = 0, last = cells - 1;
    while (first <= last && cols[first] == 0) ++first;
    while (last >= first && cols[last] == 0) --last;
    Columns stored;
    for (int c = last; c >= first; --c) stored.push_back(cols[c]);  // right-most column first
    return stored;
}

Faces::Faces(const Recipe& recipe) {
    for (const auto& [id, face] : recipe.faces) {
        const int app = QFontDatabase::addApplicationFont(face.file);
        const QStringList families = QFontDatabase::applicationFontFamilies(app);
        if (app < 0 || families.isEmpty())
            throw RecipeError(("face " + id + ": cannot load " + face.file).toStdString());
        const QRawFont raw(face.file, 16);
        faces_[id] = {families.first(), raw.styleName(), face.file};
    }
}

bool Faces::covers(const QString& id, const QString& text) const {
    const QRawFont raw(faces_.at(id).file, 16);
    for (QChar c : text)
        if (c.unicode() != 0x200D && !raw.supportsCharacter(c)) return false;
    return true;
}

QPainterPath Faces::outline(const QString& id, double pixelSize, const QString& text) {
    const Loaded& f = faces_.at(id);
    QFont font(f.family);
    font.setStyleName(f.style);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize * kSuper)));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    QPainterPath path;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (raw.familyName() != f.family || raw.styleName() != f.style)
            throw RecipeError(("face " + id + " (" + f.file + "): Qt drew \"" + text + "\" from " + raw.familyName() +
                               " " + raw.styleName())
                                  .toStdString());
        const auto glyphs = run.glyphIndexes();
        const auto positions = run.positions();
        for (int i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] == 0) continue;  // a joiner the face has no glyph for
            QPainterPath g = raw.pathForGlyph(glyphs[i]);
            g.translate(positions[i]);
            path.addPath(g);
        }
    }
    path.translate(0, -line.ascent());
    return path;
}

}  // namespace ledfonts
