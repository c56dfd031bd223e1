/*
 * Reads the recipe text into a Recipe, one entry per line. readRecipe drops text after '#' and
 * splits the rest on whitespace. Each word with an '=' after its first character goes into
 * Fields::kv, the others into Fields::words, and the first word picks the entry kind. Entries
 * refer back to earlier ones, so order matters: a face comes before any font naming it, a set
 * before its fonts, and a font before the pin, limit or empty lines and like= keys that address
 * it. Every problem ends in a RecipeError, most naming the line.
 */
#include "Recipe.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace ledfonts {

namespace {

// Always throws, which lets callers such as fontOf end without a return after calling it.
[[noreturn]] void fail(int line, const QString& what) {
    throw RecipeError(QStringLiteral("recipe line %1: %2").arg(line).arg(what).toStdString());
}

// "a-b,c,d-e" to the numbers it names.
std::vector<int> numberList(const QString& s, int line) {
    // "3-5,9" gives 3, 4, 5, 9; duplicates are kept and an empty text gives an empty list. Base 0
    // accepts "0x1F"; since '-' separates a range, "-5" splits into an empty part and fails.
    std::vector<int> v;
    for (const QString& part : s.split(',', Qt::SkipEmptyParts)) {
        const QStringList ab = part.split('-');
        bool ok1 = false, ok2 = true;
        const int a = ab[0].toInt(&ok1, 0);
        const int b = ab.size() > 1 ? ab[1].toInt(&ok2, 0) : a;
        if (!ok1 || !ok2 || b < a || ab.size() > 2) fail(line, "bad number list " + s);
        for (int i = a; i <= b; ++i) v.push_back(i);
    }
    return v;
}

// One parsed line: a repeated key keeps its last value, and line is the number used in error
// texts.
struct Fields {
    QHash<QString, QString> kv;
    QStringList words;
    int line;
    QString take(const QString& k) const {
        if (!kv.contains(k)) fail(line, "missing " + k);
        return kv[k];
    }
    QString get(const QString& k, const QString& def = {}) const { return kv.value(k, def); }
    // An absent key gives def, but a present value that is not a number fails rather than falling
    // back.
    double num(const QString& k, double def) const {
        if (!kv.contains(k)) return def;
        bool ok = false;
        const double d = kv[k].toDouble(&ok);
        if (!ok) fail(line, "bad number " + k + "=" + kv[k]);
        return d;
    }
    // Goes through num, so "2.7" is cut to 2.
    int integer(const QString& k, int def) const { return static_cast<int>(num(k, def)); }
    // Needs exactly two parts: rows=0-15 gives {0, 15}.
    std::pair<int, int> range(const QString& k) const {
        const QStringList ab = take(k).split('-');
        if (ab.size() != 2) fail(line, "bad range " + k);
        return {ab[0].toInt(), ab[1].toInt()};
    }
};

// Finds a font by words[1] (set id) and words[2] (index) and returns a mutable reference into that
// set's fonts, usable only until that vector grows. An unknown set throws from Recipe::set without
// a line number.
FontRecipe& fontOf(Recipe& r, const Fields& f) {
    if (f.words.size() < 3) fail(f.line, "needs a set and a font index");
    const GlyphSetRecipe& s = r.set(f.words[1]);
    const int index = f.words[2].toInt();
    for (auto& font : const_cast<GlyphSetRecipe&>(s).fonts)
        if (font.index == index) return font;
    fail(f.line, "no font " + f.words[2] + " in set " + f.words[1]);
}

}  // namespace

// Linear search; of two sets with one id the first wins.
const GlyphSetRecipe& Recipe::set(const QString& id) const {
    for (const auto& s : sets)
        if (s.id == id) return s;
    throw RecipeError(("no glyph set " + id).toStdString());
}

Recipe readRecipe(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw RecipeError(("cannot read " + path).toStdString());
    Recipe r;
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        ++lineNo;
        // Only text before the first '#' is kept, so no value can hold a '#'.
        line = line.section('#', 0, 0).trimmed();
        if (line.isEmpty()) continue;
        Fields f{{}, {}, lineNo};
        for (const QString& w : line.split(QRegularExpression("\\s+"))) {
            const int eq = w.indexOf('=');
            if (eq > 0)
                f.kv[w.left(eq)] = w.mid(eq + 1);
            else
                f.words << w;
        }
        // A line of only key=value words has no kind and falls to "unknown entry".
        const QString kind = f.words.value(0);
        if (kind == "face") {
            Face face{f.words.value(1), f.take("package"), f.take("file"), f.take("licence")};
            r.faces[face.id] = face;
        } else if (kind == "set") {
            GlyphSetRecipe s;
            s.id = f.words.value(1);
            std::tie(s.top, s.bottom) = f.range("rows");
            // Without body=, outlines are fitted into the glyph rows.
            std::tie(s.bodyTop, s.bodyBottom) = f.kv.contains("body") ? f.range("body") : std::pair{s.top, s.bottom};
            std::tie(s.minWidth, s.maxWidth) = f.range("widths");
            s.columns = f.integer("columns", 0);
            r.sets.push_back(s);
        } else if (kind == "font") {
            if (f.words.size() < 3) fail(lineNo, "font needs a set and an index");
            auto& s = const_cast<GlyphSetRecipe&>(r.set(f.words[1]));
            FontRecipe font;
            if (f.kv.contains("like")) {  // "like=<set>:<index>": start from another set's font
                // A like value without ':' gives an empty index, which toInt reads as 0, so
                // "like=16" means font 0 of set 16.
                const QStringList sl = f.take("like").split(':');
                font = fontOf(r, Fields{{}, {"font", sl.value(0), sl.value(1)}, lineNo});
                // Only the settings carry over; the per-code lists start empty.
                font.pinned.clear(), font.limit.clear(), font.empty.clear();
            }
            font.index = f.words[2].toInt();
            font.name = f.get("name", font.name);
            font.face = f.get("face", font.face);
            font.fallback = f.get("fallback", font.fallback);
            font.size = f.num("size", font.size);
            font.baseline = f.integer("baseline", font.baseline);
            font.bold = f.num("bold", font.bold);
            font.threshold = f.num("threshold", font.threshold);
            font.minScale = f.num("minscale", font.minScale);
            font.maxScale = f.num("maxscale", font.maxScale);
            // columns is not inherited from a like= font: without columns= it is 0.
            font.columns = f.integer("columns", 0);
            if (!r.faces.count(font.face)) fail(lineNo, "unknown face " + font.face);
            if (!font.fallback.isEmpty() && !r.faces.count(font.fallback)) fail(lineNo, "unknown face " + font.fallback);
            s.fonts.push_back(font);
        } else if (kind == "pin" || kind == "limit" || kind == "empty") {
            FontRecipe& font = fontOf(r, f);
            // The codes are the fourth word, so "pin 16 2 65-70 width=5" pins codes 65 to 70 of
            // font 2 in set 16 at width 5; without that word nothing changes, and without width=
            // the value is -1.
            for (int code : numberList(f.words.value(3), lineNo)) {
                if (kind == "pin") font.pinned[code] = f.integer("width", -1);
                if (kind == "limit") font.limit[code] = f.integer("width", -1);
                if (kind == "empty") font.empty.push_back(code);
            }
        } else if (kind == "symbols") {
            // A later symbols line overwrites face, keeps size, baseline and threshold unless
            // given, resets dividers and columns to 0 and leaves chars alone.
            SymbolRecipe& s = r.symbols;
            s.face = f.take("face");
            s.size = f.num("size", s.size);
            s.baseline = f.integer("baseline", s.baseline);
            s.threshold = f.num("threshold", s.threshold);
            s.dividers = f.integer("dividers", 0);
            s.columns = f.integer("columns", 0);
        } else if (kind == "chars") {
            // Hex code points or ranges: "2190-2193" adds four characters, and chars lines add up
            // in file order.
            for (const QString& part : f.words.mid(1)) {
                const QStringList ab = part.split('-');
                bool ok1 = false, ok2 = true;
                const uint a = ab[0].toUInt(&ok1, 16), b = ab.size() > 1 ? ab[1].toUInt(&ok2, 16) : a;
                if (!ok1 || !ok2 || b < a) fail(lineNo, "bad characters " + part);
                for (uint c = a; c <= b; ++c) r.symbols.chars.push_back(c);
            }
        } else if (kind == "graphics") {
            GraphicListRecipe g;
            g.family = f.words.value(1);
            g.colour = f.words.value(2) == "colour";
            g.records = f.integer("records", 0);
            g.words = f.integer("words", 0);
            g.seed = static_cast<unsigned>(f.integer("seed", 1));
            if (f.kv.contains("two-plane")) g.twoPlane = numberList(f.take("two-plane"), lineNo);
            if (f.kv.contains("one-plane")) {  // every colour record but these has two planes
                // records=4 one-plane=2 adds 1, 3 and 4, appended after any two-plane list.
                const auto one = numberList(f.take("one-plane"), lineNo);
                for (int n = 1; n <= g.records; ++n)
                    if (std::find(one.begin(), one.end(), n) == one.end()) g.twoPlane.push_back(n);
            }
            if (f.kv.contains("single-frame")) g.singleFrame = numberList(f.take("single-frame"), lineNo);
            // first= is required: "12x3" gives 12 columns and 3 frames; with no 'x' the frame
            // count reads as 0.
            const QStringList cf = f.take("first").split('x');
            g.firstColumns = cf.value(0).toInt();
            g.firstFrames = cf.value(1).toInt();
            r.graphics.push_back(g);
        } else {
            fail(lineNo, "unknown entry " + kind);
        }
    }
    return r;
}

}  // namespace ledfonts
