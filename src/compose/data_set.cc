#include "compose/data_set.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compose/page_math.h"
#include "compose/symbol.h"
#include "output/primitives.h"

namespace trellis {

namespace {

// The mapping of one axis from data values to page inches, with its bounds
// and scale computed once per call.
class AxisMap {
 public:
  // Linear axis: `endValue` at the right (top) end, `startValue` at the left
  // (bottom) end.
  static AxisMap linear(float endValue, float startValue, float frameStart, float frameEnd,
                        float length) {
    AxisMap a;
    a.kind_ = Kind::linear;
    a.normal_ = endValue > startValue;
    a.low_ = a.normal_ ? startValue : endValue;
    a.high_ = a.normal_ ? endValue : startValue;
    a.scale_ = length / std::fabs(endValue - startValue);
    a.frameStart_ = frameStart;
    a.frameEnd_ = frameEnd;
    return a;
  }

  static AxisMap logarithmic(std::int32_t firstPower, std::int32_t decades, bool reversed,
                             float frameStart, float frameEnd, float length) {
    AxisMap a;
    a.normal_ = !reversed;
    a.frameStart_ = frameStart;
    a.frameEnd_ = frameEnd;
    a.scale_ = length / static_cast<float>(decades);
    const std::int64_t top = static_cast<std::int64_t>(firstPower) + decades;
    a.low_ = tenToThe(firstPower);
    a.high_ = tenToThe(top);
    a.unscale_ = tenToThe(-static_cast<std::int64_t>(firstPower));
    a.kind_ = Kind::logarithmic;
    if (!std::isfinite(a.unscale_)) {
      // A first power below -38: 10^-e is beyond the 32-bit range (and 10^e
      // a denormal or zero), so bounds and logarithm are taken in double,
      // where they are finite. Zero stays outside because only positive
      // values are ever tested.
      a.kind_ = Kind::tinyLogarithmic;
      a.firstPower_ = static_cast<double>(firstPower);
      a.lowWide_ = std::pow(10.0, a.firstPower_);
      a.highWide_ = std::pow(10.0, static_cast<double>(top));
    }
    return a;
  }

  // The page coordinate of v; false when v is outside the axis range or the
  // position is not finite.
  bool map(float v, float& page) const {
    if (!std::isfinite(v)) return false;
    float along = 0.0f;
    switch (kind_) {
      case Kind::linear:
        if (v < low_ || v > high_) return false;
        page = normal_ ? frameStart_ + (v - low_) * scale_ : frameEnd_ - (v - low_) * scale_;
        return std::isfinite(page);
      case Kind::logarithmic:
        if (!(v > 0.0f) || v < low_ || v > high_) return false;
        along = std::log10(v * unscale_) * scale_;
        break;
      case Kind::tinyLogarithmic: {
        const double wide = static_cast<double>(v);
        if (!(v > 0.0f) || wide < lowWide_ || wide > highWide_) return false;
        along = static_cast<float>((std::log10(wide) - firstPower_) * static_cast<double>(scale_));
        break;
      }
    }
    page = normal_ ? frameStart_ + along : frameEnd_ - along;
    return std::isfinite(page);
  }

 private:
  enum class Kind { linear, logarithmic, tinyLogarithmic };
  Kind kind_ = Kind::linear;
  bool normal_ = true;
  float low_ = 0.0f, high_ = 0.0f;  // linear: the range; logarithmic: 10^e and 10^(e+d)
  float scale_ = 0.0f;              // page inches per unit or per decade
  float unscale_ = 1.0f;            // 10^-e
  float frameStart_ = 0.0f, frameEnd_ = 0.0f;
  double firstPower_ = 0.0, lowWide_ = 0.0, highWide_ = 0.0;
};

bool drawsLines(std::int32_t method) { return method == 2 || method == 3; }
bool drawsSymbols(std::int32_t method) {
  return method == 1 || method == 3 || method == 4 || method == 6;
}

}  // namespace

void PLTDTA(Session& session, const PointSet& points, std::int32_t count, std::int32_t method,
            std::int32_t symbolCode, const AxisMapping& axes, PlotChannel& channel,
            std::int32_t symbolEvery, std::int32_t colour) {
  const DeviceProfile& d = session.device;
  const AxisMap xMap = axes.xLog
                           ? AxisMap::logarithmic(axes.xFirstPower, axes.xDecades, axes.xReversed,
                                                  d.frameLeftX(), d.frameRightX(), d.xAxisLength)
                           : AxisMap::linear(axes.xRight, axes.xLeft, d.frameLeftX(),
                                             d.frameRightX(), d.xAxisLength);
  const AxisMap yMap = axes.yLog
                           ? AxisMap::logarithmic(axes.yFirstPower, axes.yDecades, axes.yReversed,
                                                  d.frameBottomY(), d.frameTopY(), d.yAxisLength)
                           : AxisMap::linear(axes.yTop, axes.yBottom, d.frameBottomY(),
                                             d.frameTopY(), d.yAxisLength);

  std::array<float, kMaxPoints> pageX;
  std::array<float, kMaxPoints> pageY;
  std::size_t accepted = 0;
  bool broken = true;
  bool continueFlag = false;
  const bool lines = drawsLines(method);
  const std::int32_t n = std::clamp(count, 0, kMaxPoints);
  for (std::int32_t k = 0; k < n; ++k) {
    float px, py;
    if (!xMap.map(points.x[static_cast<std::size_t>(k)], px) ||
        !yMap.map(points.y[static_cast<std::size_t>(k)], py)) {
      broken = true;
      continueFlag = false;
      continue;
    }
    if (lines && !broken) {
      PLTLIN(session, pageX[accepted - 1], pageY[accepted - 1], px, py, continueFlag, channel,
             colour);
      continueFlag = true;
    }
    pageX[accepted] = px;
    pageY[accepted] = py;
    ++accepted;
    broken = false;
  }

  if (!drawsSymbols(method) || !std::isfinite(d.symbolSize)) return;
  const std::size_t interval = static_cast<std::size_t>(std::max(symbolEvery, 1));
  for (std::size_t j = 0; j < accepted; j += interval) {
    PLTSYM(session, pageX[j], pageY[j], d.symbolSize, symbolCode, channel, colour);
  }
}

}  // namespace trellis
