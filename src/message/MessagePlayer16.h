#pragma once
// The 16-row message player: lays each page of a message block out into LED columns (fonts,
// colour types, contours, shadows, inverts), runs the page's effect items frame by frame and hands
// every frame to its host. Plain C++: a window, a test or a benchmark supplies the host.
//
// Every plane is exactly W columns wide: a read outside gives 0, a write outside is dropped. The
// layout planes grow with the page.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "message/LedFonts16.h"
#include "message/PlayerHost.h"

namespace ledshow {

struct EffectStage16;

constexpr uint8_t kPreviewItemCode16 = 91;
constexpr int kPreviewWidth16 = 581, kPreviewHeight16 = 32, kPreviewColumns16 = 291;
constexpr int kColourTypes16 = 40;

struct PlayerConfig16 {
    int width = 0;              // Sign16Width
    bool oneColour = false;     // Sign16ColorMode 0: the Color2 plane is never shown
    int caret = 0;              // the editor's caret index, which the preview strip follows
    // Read at every frame, so a colour picked during a play shows at once.
    const std::array<TColor, 3>* colors = nullptr;
};

// Two planes of LED columns.
struct Planes16 {
    std::vector<uint16_t> p[2];
    void resize(size_t n) { p[0].assign(n, 0), p[1].assign(n, 0); }
    void clear() { std::fill(p[0].begin(), p[0].end(), 0), std::fill(p[1].begin(), p[1].end(), 0); }
    size_t size() const { return p[0].size(); }
};

class MessagePlayer16 {
public:
    MessagePlayer16(PlayerHost& host, PlayerConfig16 config, const LedTables16& tables);

    // Plays a message block (byte 1 the page count, pages from byte 20). With capture on every
    // shown frame goes to the host's capture and no pause is waited.
    void play(std::span<const uint8_t> block, bool capture);
    // A stop request: the running effect ends at its next stop check, no further page starts and
    // nothing more is captured.
    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_; }
    bool done() const { return done_; }
    // True when the host refused a captured frame (the show is full).
    bool captureRefused() const { return refused_; }
    void setConfig(PlayerConfig16 c);
    const PlayerConfig16& config() const { return cfg_; }

    // Runs one effect item on the current display and incoming page (codes 1..61, 66..70; 71..80
    // and codes without a routine run nothing).
    void runEffect(uint8_t code, uint8_t param);

    // The planes and the layout, for the hosts' tests and the effect routines.
    const Planes16& display() const { return display_; }
    const Planes16& shown() const { return shown_; }
    const Planes16& layout() const { return layout_; }
    int layoutCursor() const { return cursor_; }
    const std::vector<int>& widthList() const { return widths_; }
    int previewOffset() const { return previewOffset_; }

    // The page at `page` laid out, copied into the display and centred, as the play loop does
    // before a page's items (also used by tests to set a page up).
    size_t loadPage(std::span<const uint8_t> block, size_t page);
    void setDisplay(const Planes16& p);  // the screen as it stands before an effect
    void setPreviousScreen(const Planes16& p);

private:
    // Byte of the block; 255 past its end, so a page always ends.
    uint8_t at(size_t i) const { return i < block_.size() ? block_[i] : 255; }

    // Layout.
    void placeGlyph(GlyphBuffer16 g);
    void layoutSet(int plane, int64_t col, uint16_t v);
    uint16_t layoutAt(int plane, int64_t col) const;
    void playAnimationPage(size_t page);

    // Screen operations.
    enum Bank { Display, Incoming, Spare, Previous };
    Planes16& bank(Bank b);
    void bankCopy(int code);
    void copyLayoutToDisplay();
    void centrePage();
    void beginEffect();
    void flowStart();
    void clearDisplay();
    uint16_t d(int plane, int64_t c) const { return c >= 0 && c < w_ ? display_.p[plane][c] : 0; }
    uint16_t in(int plane, int64_t c) const { return c >= 0 && c < w_ ? incoming_.p[plane][c] : 0; }
    void setD(int plane, int64_t c, uint16_t v) {
        if (c >= 0 && c < w_) display_.p[plane][c] = v;
    }
    void moveDisplayColumn(int64_t to, int64_t from);
    void takeIncomingColumn(int64_t to, int64_t from);
    void mergeIncomingColumn(int64_t to, int64_t from, uint16_t mask);
    void mergeDisplayColumn(int64_t to, int64_t from, uint16_t mask);
    void fillDisplayColumn(int64_t c, uint16_t v);
    // Shows the display; false when the effect should end (a stop request).
    bool showFrame();
    void render();
    void wait(int64_t d);

    // Effects.
    void moveEffect(int variant);
    void rollVertical(int variant);
    void rollInOut(int variant);
    void rollSideways(int variant);
    void rollSplit(int variant);
    void wipeVertical(int variant);
    void wipeInOut(int variant);
    void wipeSideways(int variant);
    void wipeSplit(int variant);
    void wipeDouble(int variant);
    void rotateFrame(int angle, int form);
    void rotateEdge(int variant);
    void rotateMiddle(int variant);
    void flowBlock(int variant);
    void flowElastic(int variant);
    void flowDown();
    void flashEffect(bool invert);
    void holdEffect();
    void zoomHalf();
    void zoomIn();
    void zoomOut();
    void clockEffect();
    void colorCycle();
    void explode();
    void shrink();
    void snow();
    void sparkle();
    void spray(int variant);
    void twinkle();
    void wordWalk(int variant, bool down);
    void wordLeft();
    void wordRight();
    void timeEffect();
    void dateEffect();
    void temperatureEffect();
    bool waitNextSecond();
    void drawStaticPreview();
    EffectStage16 effectStage();
    int speed() const { return (param_ >> 2) & 3; }

    PlayerHost& host_;
    PlayerConfig16 cfg_;
    const LedTables16& t_;
    int w_ = 0;
    std::span<const uint8_t> block_;

    Planes16 layout_, display_, shown_, incoming_, spare_, previous_;
    int cursor_ = 0;
    int persianFont_ = kStartPersianFont16, englishFont_ = kStartEnglishFont16;
    int colourType_ = 0;
    uint8_t attribute_ = 0;
    uint8_t prevSpacing_ = kSpacedFlag;
    int rainbow_ = 0;
    std::vector<int> widths_;
    int previewOffset_ = 0;
    uint8_t param_ = 0;
    int lastAngle_ = 0;
    bool stop_ = false, done_ = false, capture_ = false, refused_ = false;
    std::vector<TColor> preview_;
};

}  // namespace ledshow
