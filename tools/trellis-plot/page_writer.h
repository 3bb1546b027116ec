// The vector writers of trellis-plot (SVG, PDF, PostScript) behind one page
// interface: a document of pages, each page of a size of its own, on which
// pictures are drawn through a transform, so that one document can hold
// several plot files and one page several graphs.
#pragma once

#include <memory>
#include <string>

#include "trellis-plot/formats.h"
#include "trellis-plot/picture.h"

namespace trellis::plot {

// A picture's page inches to the inches of the page it is drawn on, both
// measured from the lower-left corner: page = picture * scale + offset.
struct PageTransform {
  double scale = 1.0;
  double offsetX = 0.0, offsetY = 0.0;
};

struct PageSetup {
  double widthInches = kPageWidth;
  double heightInches = kPageHeight;
  PageTransform transform;  // for draw() without a transform of its own
};

// Calls go beginDocument, then for each page beginPage, any number of
// draws and endPage, then endDocument, which hands over the file's bytes.
// Every page starts white. Lines are stroked with round caps and joins at
// the writer's line width, scaled with the transform they are drawn with.
// Throws std::logic_error for calls out of that order, and for a second
// page where the format holds only one (SVG).
class PageWriter {
 public:
  virtual ~PageWriter() = default;
  virtual void beginDocument() = 0;
  virtual void beginPage(const PageSetup& setup) = 0;
  virtual void draw(const Picture& picture, const PageTransform& transform) = 0;
  void draw(const Picture& picture) { draw(picture, pageTransform_); }
  virtual void endPage() = 0;
  [[nodiscard]] virtual std::string endDocument() = 0;

 protected:
  PageTransform pageTransform_;
};

// REQUIRES: format is svg, pdf or ps. lineWidthPoints is the width of a
// line drawn with scale 1.
[[nodiscard]] std::unique_ptr<PageWriter> makePageWriter(Format format, double lineWidthPoints);

// One letter page holding one picture: the file trellis-plot writes for a
// plot file.
[[nodiscard]] std::string writeVectorPage(const Picture& picture, Format format,
                                          double lineWidthPoints);

}  // namespace trellis::plot
