#include "trellis-plot/picture.h"

#include "output/stroke_text.h"

namespace trellis::plot {

namespace {

// Appends segments to the picture, joining a segment to the polyline before
// it when it starts where that one ends, so that strokes keep their joins.
class PictureBuilder {
 public:
  explicit PictureBuilder(Picture& picture) : picture_(picture) {}

  void useColour(Rgb colour) {
    if (!picture_.runs.empty() && picture_.runs.back().colour == colour) return;
    picture_.runs.push_back(PenRun{colour, {}, {}});
    open_ = false;
  }

  void segment(PagePoint from, PagePoint to) {
    PenRun& run = picture_.runs.back();
    const bool joins = open_ && run.points.back().x == from.x && run.points.back().y == from.y;
    if (!joins) {
      run.starts.push_back(run.points.size());
      run.points.push_back(from);
    }
    run.points.push_back(to);
    open_ = true;
    ++picture_.segmentCount;
  }

  // The next segment starts a new polyline even when it would join.
  void breakLine() { open_ = false; }

 private:
  Picture& picture_;
  bool open_ = false;
};

}  // namespace

Picture buildPicture(const std::vector<PlotRecord>& records, const StrokeFont& font,
                     const PenMap& pens) {
  Picture picture;
  PictureBuilder builder(picture);
  PagePoint pen{0.0f, 0.0f};
  std::uint64_t number = 0;
  for (const PlotRecord& record : records) {
    ++number;
    switch (record.kind) {
      case PlotRecordKind::move:
        pen = {record.x, record.y};
        builder.breakLine();
        break;
      case PlotRecordKind::draw: {
        builder.useColour(pens.colourOf(number));
        const PagePoint to{record.x, record.y};
        builder.segment(pen, to);
        pen = to;
        break;
      }
      case PlotRecordKind::text:
        builder.useColour(pens.colourOf(number));
        builder.breakLine();
        forEachStrokeSegment(font, record.x, record.y, record.size, !record.horizontal(),
                             record.chars, [&](float x1, float y1, float x2, float y2) {
                               builder.segment({x1, y1}, {x2, y2});
                             });
        builder.breakLine();
        pen = {record.x, record.y};
        break;
      case PlotRecordKind::end:
        break;
    }
  }
  return picture;
}

}  // namespace trellis::plot
