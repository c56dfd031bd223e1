#pragma once
// The imports' view of a movie, filled by the Flash view the user watches: what is imported is
// what the view shows, at its size and zoom.
#include "import/SwfImport.h"
#include "platform/qt/FlashView.h"

namespace ledshow {

class FlashMovieFrames final : public MovieFrames {
public:
    explicit FlashMovieFrames(FlashView& view) : view_(view) {}
    int frameCount() override { return view_.frameCount(); }
    void gotoFrame(int k) override { view_.gotoFrame(k); }
    Picture snapshot() override { return view_.snapshot(); }
    bool snapshotIncomplete() override { return view_.frameIncomplete(); }

private:
    FlashView& view_;
};

}  // namespace ledshow
