#pragma once
// The SWF dialog's work and the ready-effect import without their windows. A movie is reached
// through `MovieFrames` (go to a frame, take a snapshot of what is shown), which the Flash view
// fills in the windows and a table of pictures fills in the tests. A snapshot is s times the sign's
// size and sign pixel (x, y) is read from it at (x*s, y*s).
//
// "New Movie" appends every movie frame; "Foreground" lays the movie's lit pixels, with a black
// outline, over show frames First .. First + T - 1 (held to the last frame); "Background" puts the
// movie behind the lit pixels of show frames First .. Last; "Mix" blends the movie into them.
// A pixel is lit when any of its channels is above 50.
#include <cstdint>

#include "import/FrameWriter.h"
#include "import/GifImport.h"
#include "platform/Picture.h"
#include "show/Show.h"

namespace ledshow {

// A movie as the imports see it: frames 0 .. frameCount() - 1, one shown at a time.
class MovieFrames {
public:
    virtual ~MovieFrames() = default;
    virtual int frameCount() = 0;
    // Shows frame k; the next snapshot shows it.
    virtual void gotoFrame(int k) = 0;
    // The picture shown, at the player's size (W*s x H*s).
    virtual Picture snapshot() = 0;
    // Whether the last snapshot's frame was drawn in part only, being too complex to draw whole.
    // Every source says: one that could not tell would have every frame called whole.
    virtual bool snapshotIncomplete() = 0;
};

// The text when a mode needs a movie and none is loaded.
inline constexpr const char* kLoadSwfFirst = "Load an SWF movie first.";

// The SWF dialog samples a player twice the sign's size up to 384 columns, the sign's size above.
int swfSampleScale(int signWidth);
// Any channel above 50.
bool isLit(TColor c);

enum class SwfLoadType { NewMovie = 0, Foreground = 1, Background = 2, Mix = 3 };

struct SwfOptions {
    int scale = 1;                        // the snapshot is scale times the sign's size
    GreyTint tint = GreyTint::None;
    MixFilter filter = MixFilter::Linear; // tone curve for New Movie, mix formula for Mix
    int mixRate = 10;                     // 0..20, Mix only
};

// "Progress=" N during movie frame k of T in "New Movie": k * 100 / (T - 1); a one-frame movie is
// done at once (100).
int newMovieProgress(int k, int frames);
// The last show frame "Foreground" writes: First + T - 1, held to the show's last frame.
int foregroundEnd(int first, int movieFrames, int lastFrame);

// The composers, on the work picture (a show frame, W x H) and a snapshot (W*s x H*s).
// Foreground: the neighbours of every lit sample turn black, then the lit samples are laid on.
void overlaySwfFrame(const Picture& snapshot, int s, Picture& work);
// Background: around every lit work pixel the snapshot turns black at the scaled neighbours, the
// lit work pixels are painted into it, and the work takes the snapshot's samples.
void underlaySwfFrame(Picture& snapshot, int s, Picture& work);
// Mix: each channel of the work mixed with the sample at rate m.
void mixSwfFrame(const Picture& snapshot, int s, Picture& work, int m, MixFilter filter);

// Each import counts the frames it wrote from a snapshot drawn incomplete.
//
// "New Movie": frames 0 .. T - 1 sampled, tinted, through the tone curve when NonLinear, reduced,
// into the batch (appended or previewed); progress once per frame; the batch is finished.
ImportOutcome appendSwfFrames(MovieFrames& movie, FrameBatch& batch, const SignGeometry& g, const SwfOptions& o,
                              const ImportControl& control = {});

// "Foreground", "Background" and "Mix" over show frames first..last (Foreground: first..
// foregroundEnd), written back with the tint and the reduction, in place or into the preview batch
// when one is given (the show then stays as it is); progress per frame over the range.
ImportOutcome composeSwfIntoRange(MovieFrames& movie, Show& show, SwfLoadType type, int first, int last,
                                  const SwfOptions& o, FrameBatch* preview, const ImportControl& control = {});

// The Auto Lighting tab's ready effect: every frame sampled at (x*s, y*s) and appended with the
// reduction only; committed once.
ImportOutcome importReadyEffect(MovieFrames& movie, Show& show, int scale, const ImportControl& control = {});

}  // namespace ledshow
