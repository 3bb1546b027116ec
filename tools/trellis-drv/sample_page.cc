// The sample page: a graph with a left and a right y axis (the widest
// case), every title, both scale captions and the ten legend slots, drawn
// where the layout puts them, each placement point marked with its name.
#include <string>

#include "cairo_canvas.h"
#include "driver_preview.h"
#include "output/stroke_text.h"

namespace trellis::drv {
namespace {

// Gives an image of 765 by 990 pixels for the page of 8.5 by 11 inches.
constexpr double kPixelsPerInch = 90;
constexpr int kDivisions = 5, kTicksPerDivision = 2;

// Draws one profile's layout on a canvas of its own. Callers pass page inches with y upwards, and
// px() and py() turn them into pixels just before drawing. draw() fills the canvas and save()
// writes it, so they are called in that order.
class Page {
 public:
  explicit Page(const DeviceProfile& p)
      : p_(p), c_(static_cast<int>(8.5 * kPixelsPerInch), static_cast<int>(11 * kPixelsPerInch)) {}

  double px(float x) const { return x * kPixelsPerInch; }
  // Image rows count downwards, so y = 11 is row 0 and y = 0 is row 990.
  double py(float y) const { return (11.0 - y) * kPixelsPerInch; }

  void segment(float x1, float y1, float x2, float y2) {
    c_.colour(0, 0, 0);
    c_.line(px(x1), py(y1), px(x2), py(y2), 1.0);
  }
  // The font's strokes come back as segments in page inches and go through segment(), so text gets
  // the same black one-pixel lines as the axes. Any direction other than 0 counts as turned.
  void text(float x, float y, float size, std::int32_t direction, const std::string& s) {
    forEachStrokeSegment(p_.strokeFont, x, y, size, direction != 0, s,
                         [&](float x1, float y1, float x2, float y2) { segment(x1, y1, x2, y2); });
  }
  // A title centred within its maximum length the way the dialogue does it.
  void title(float x, float y, float size, std::int32_t direction, std::int32_t maxLength,
             const std::string& s) {
    // The centring is done with leading blanks: "MAIN TITLE" in a maximum of 40 gets 20 - 5 = 15
    // of them. A text longer than the maximum gives a negative lead, which the next line takes as
    // none.
    const int lead = maxLength / 2 - static_cast<int>(s.size()) / 2;
    text(x, y, size, direction, std::string(lead > 0 ? lead : 0, ' ') + s);
  }
  void mark(float x, float y, const std::string& name) {
    c_.colour(0.85, 0.1, 0.1);
    cairo_arc(c_.cr.get(), px(x), py(y), 2.5, 0, 6.2832);
    cairo_fill(c_.cr.get());
    // Names near the right edge go to the left of their point.
    const double width = 7.0 * static_cast<double>(name.size());
    // Seven pixels are allowed per character. A name of 11 characters needs 77, so it changes
    // sides once its point lies beyond pixel 684.
    const double at = px(x) + 4 + width > 8.5 * kPixelsPerInch ? px(x) - 4 - width : px(x) + 4;
    c_.label(p_.strokeFont, at, py(y) + 11, 7, name);
  }

  // Works from the frame and axes to the titles, captions, legend and data symbols. Later items
  // are painted over earlier ones.
  void draw() {
    const float left = p_.frameLeftX(), right = p_.frameRightX();
    const float bottom = p_.frameBottomY(), top = p_.frameTopY();
    // Frame
    const PagePoint corners[] = {p_.frameCorner1, p_.frameCorner2, p_.frameCorner3,
                                 p_.frameCorner4};
    // The remainder joins the fourth corner back to the first and closes the frame.
    for (int i = 0; i < 4; ++i) {
      segment(corners[i].x, corners[i].y, corners[(i + 1) % 4].x, corners[(i + 1) % 4].y);
    }
    // x axis: minor ticks on both sides, major ticks below and above, labels.
    const float dx = p_.xAxisLength / kDivisions, dy = p_.yAxisLength / kDivisions;
    // Ten steps of half a division. Even j falls on a major tick's position, odd j halfway between
    // two; j = 0 is left to the major ticks.
    for (int j = 1; j <= kDivisions * kTicksPerDivision; ++j) {
      const float x = left + j * dx / kTicksPerDivision;
      const float y = bottom + j * dy / kTicksPerDivision;
      segment(x, p_.bottomTickLineY, x, p_.bottomMinorTickEndY);
      segment(x, p_.topMinorTickStartY, x, p_.topMinorTickEndY);
      segment(p_.leftTickLineX, y, p_.leftMinorTickEndX, y);
      segment(p_.rightTickLineX, y, p_.rightMinorTickEndX, y);
    }
    // Both ends are included, so five divisions give six labels: 0 to 100 below, 0.50 to 5.50 on
    // the left and 0 to 50 on the right.
    for (int i = 0; i <= kDivisions; ++i) {
      const float x = left + i * dx, y = bottom + i * dy;
      segment(x, p_.bottomMajorTickEndY, x, p_.bottomTickLineY);
      segment(x, p_.topMajorTickStartY, x, p_.topMajorTickEndY);
      segment(p_.leftMajorTickEndX, y, p_.leftTickLineX, y);
      segment(p_.rightMajorTickLineX, y, p_.rightMajorTickEndX, y);
      text(x, p_.xLabelY, p_.xLabelSize, p_.xLabelDirection, std::to_string(20 * i));
      text(p_.leftYLabelX, y, p_.yLabelSize, p_.yLabelDirection, std::to_string(i) + ".50");
      text(p_.rightYLabelX, y, p_.yLabelSize, p_.yLabelDirection, std::to_string(10 * i));
    }
    // A label position fixes only one coordinate in the layout; the other is borrowed from the
    // frame or the first division to have somewhere to put the mark.
    mark(left, p_.xLabelY, "xLabelY");
    mark(p_.leftYLabelX, bottom + dy, "leftYLabelX");
    mark(p_.rightYLabelX, bottom + dy, "rightYLabelX");

    struct Title {
      float x, y, size;
      std::int32_t direction, maxLength;
      const char* text;
      const char* field;
    };
    const Title titles[] = {
        {p_.mainTitleX, p_.mainTitleY, p_.mainTitleSize, p_.mainTitleDirection,
         p_.mainTitleMaxLength, "MAIN TITLE", "mainTitle"},
        {p_.subtitleX, p_.subtitleY, p_.subtitleSize, p_.subtitleDirection, p_.subtitleMaxLength,
         "Subtitle", "subtitle"},
        {p_.xTitleX, p_.xTitleY, p_.xTitleSize, p_.xTitleDirection, p_.xTitleMaxLength,
         "x axis title", "xTitle"},
        {p_.leftYTitleX, p_.leftYTitleY, p_.yTitleSize, p_.yTitleDirection, p_.yTitleMaxLength,
         "Left y title", "leftYTitle"},
        {p_.rightYTitleX, p_.rightYTitleY, p_.yTitleSize, p_.yTitleDirection, p_.yTitleMaxLength,
         "Right y title", "rightYTitle"},
    };
    for (const Title& t : titles) {
      title(t.x, t.y, t.size, t.direction, t.maxLength, t.text);
      // The mark shows the start of the maximum length, before the blanks that title() puts in,
      // and so usually lies ahead of the first letter.
      mark(t.x, t.y, t.field);
    }

    caption(p_.xCaptionX, p_.xCaptionY, p_.xCaptionSize, p_.xCaptionDirection, false);
    mark(p_.xCaptionX, p_.xCaptionY, "xCaption");
    caption(p_.leftYCaptionX, p_.leftYCaptionY, p_.yCaptionSize, p_.yCaptionDirection, true);
    mark(p_.leftYCaptionX, p_.leftYCaptionY, "leftYCaption");
    caption(p_.rightYCaptionX, p_.rightYCaptionY, p_.yCaptionSize, p_.yCaptionDirection, true);
    mark(p_.rightYCaptionX, p_.rightYCaptionY, "rightYCaption");

    for (int n = 0; n < kMaxLegends; ++n) {
      const float x = p_.legendSlotX[n], y = p_.legendSlotY[n];
      const char symbol = static_cast<char>(175 + n);
      // Plot symbols are centred on their origin while letters stand on theirs, hence the lift of
      // half a text size to bring the symbol level with the words beside it.
      text(x, y + p_.legendTextSize / 2, 1.3f * p_.legendTextSize, 0, std::string(1, symbol));
      text(x + 0.22f, y, p_.legendTextSize, p_.legendTextDirection,
           "Legend " + std::to_string(n + 1));
      mark(x, y, "slot " + std::to_string(n + 1));
    }
    // Data symbols along the diagonal, at their own size.
    for (int n = 0; n < 11; ++n) {
      // The half step keeps symbols off the frame's corners: t runs from about 0.045 to 0.955.
      const float t = (n + 0.5f) / 11;
      text(left + t * (right - left), bottom + t * (top - bottom), p_.symbolSize, 0,
           std::string(1, static_cast<char>(175 + n)));
    }
  }

  std::optional<std::string> save(const std::filesystem::path& png) { return c_.save(png); }

 private:
  // "ALL VALUES x10" with the exponent 3, as the scale caption is written.
  void caption(float x, float y, float size, std::int32_t direction, bool vertical) {
    // The change is added, so a negative value makes the exponent smaller than the caption.
    const float small = size + p_.superscriptSizeChange;
    if (vertical) {
      text(x + p_.superscriptShift, y + 14 * size, small, direction, "3");
    } else {
      // "ALL VALUES x10" has 14 characters, and at one size each the exponent starts right after
      // them. In the vertical case the same distance is measured up the page and the shift is
      // taken in x. A change to the text needs a change to both 14s.
      text(x + 14 * size, y + p_.superscriptRaise, small, direction, "3");
    }
    text(x, y, size, direction, "ALL VALUES x10");
  }

  // Held by reference: the profile has to outlive the page.
  const DeviceProfile& p_;
  Canvas c_;
};

}  // namespace

// The result is the one Canvas::save gives, passed on unchanged.
std::optional<std::string> drawSamplePage(const DeviceProfile& profile,
                                          const std::filesystem::path& png) {
  Page page(profile);
  page.draw();
  return page.save(png);
}

}  // namespace trellis::drv
