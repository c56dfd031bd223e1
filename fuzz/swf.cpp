// Any bytes given to the SWF reader either load, and then every frame's geometry and its seams
// build, or are refused; nothing reads out of bounds, exits or hangs.
#include <cstddef>
#include <cstdint>

#include "platform/SwfMovie.h"
#include "platform/SwfShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledshow::SwfLoadResult r = ledshow::SwfMovie::load({data, size});
    if (!r.ok()) return 0;
    ledshow::SwfMovie& m = *r.movie;
    if (m.frameCount() <= 0 || m.frameCount() > ledshow::swf::kMaxFrames) __builtin_trap();
    for (int f = 0; f < m.frameCount(); ++f) {
        m.gotoFrame(f);
        for (const ledshow::swf::DrawItem& item : m.drawList()) {
            if (!item.geometry) continue;
            // Every path is a range of the geometry's segments.
            const auto& g = *item.geometry;
            for (const auto& f : g.filled)
                if (f.begin > f.end || f.end > g.segments.size()) __builtin_trap();
            for (const auto& s : g.stroked)
                if (s.begin > s.end || s.end > g.segments.size()) __builtin_trap();
            // So is every seam of the seams found between its fills, between two of its fills.
            const ledshow::swf::Seams seams = ledshow::swf::findSeams(g);
            for (const auto& p : seams.pairs)
                if (p.begin > p.end || p.end > seams.segments.size() || p.below < 0 || p.below >= p.above ||
                    static_cast<size_t>(p.above) >= g.filled.size())
                    __builtin_trap();
            for (const auto& fill : item.geometry->fills)
                if (fill.kind == ledshow::swf::FillKind::Bitmap) (void)m.bitmap(fill.bitmapId);
        }
    }
    return 0;
}
