// The environment an element inherits during a walk: its index path, resolved core and
// presentation values (never absent, lengths in user units), the innermost viewport and
// its clip rectangle, the transforms that carry the element's coordinates into the
// outermost coordinate system, and the machine tool in effect. Environments are plain
// values, made per element while a tree is walked and never stored in it.
#pragma once

#include <optional>
#include <vector>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Element.h"

namespace bvx::svg {

struct Element::Environment {
  struct Core {
    std::optional<UnicodeText> id;  // the element's own id, never inherited
    UnicodeText language;
    friend bool operator==(const Core&, const Core&) = default;
    void hashInto(Hasher& hasher) const;
  };

  struct Presentation {
    Visibility visibility = Visibility::visible;
    Color color = Color::keyword(Color::Keyword::black);
    Paint stroke = Paint::none();
    double strokeOpacity = 1;  // kept within 0...1 by the update step
    double strokeWidth = 1;
    Paint fill = Paint::color(Color::keyword(Color::Keyword::black));
    double fillOpacity = 1;  // kept within 0...1 by the update step
    std::vector<FontFamily> fontFamily{FontFamily::generic(FontFamily::Generic::serif)};
    FontStyle fontStyle = FontStyle::normal;
    FontVariant fontVariant = FontVariant::normal;
    FontWeight fontWeight = FontWeight::normal;
    FontStretch fontStretch = FontStretch::normal;
    double fontSize = FontSize::defaultSizeInUserUnits;
    friend bool operator==(const Presentation&, const Presentation&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // In the coordinates in which the establishing element's x, y, width and height are
  // given: the local coordinates of its parent.
  struct Viewport {
    double minX = 0;
    double minY = 0;
    double width = 0;
    double height = 0;
    static const Viewport zero;
    friend bool operator==(const Viewport&, const Viewport&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // The viewport's rectangle as path data, and the transform into the outermost system.
  struct Clip {
    UnicodeText d;
    Transform viewportTransform;
    friend bool operator==(const Clip&, const Clip&) = default;
    void hashInto(Hasher& hasher) const;
  };

  IndexPath indexPath;
  Core core;
  Presentation presentation;
  Viewport viewport;
  Clip clip;
  // From the innermost viewport's user space into the outermost coordinate system.
  Transform viewportTransform;
  // From the element's own coordinates into the innermost viewport's user space.
  Transform userSpaceTransform;
  Tool tool = Tool::dragKnife;

  // Where a walk of a whole document starts: empty index path, language "en", black
  // colour and fill, no stroke, opacities and stroke width 1, font serif 16, the given
  // viewport, an empty clip, identity transforms, the drag knife.
  static Environment withViewport(const Viewport& viewport);

  // userSpaceTransform then viewportTransform: own coordinates to the outermost system.
  Transform transform() const;
  // Conversions of lengths in this environment; the x-height is half the font size. A
  // percentage refers to the viewport's width, height, normalised diagonal, or the font size.
  Length::Conversion xLengthConversion() const;
  Length::Conversion yLengthConversion() const;
  Length::Conversion sizeConversion() const;
  Length::Conversion fontSizeConversion() const;

  // The environment of a child, from this (its parent's) environment and the child's
  // own attributes; `using` is appended to the index path. A present viewport (already
  // in user units) establishes a new viewport, fitted to by the view box; absent groups
  // (null pointers, absent optionals) keep the inherited values.
  Environment updated(IndexPathView using_, const std::optional<Viewport>& environmentViewport,
                      const std::optional<ViewBox>& elementViewBox,
                      const ViewBoxMapping& elementViewBoxMapping,
                      const Transform& elementTransform, const CoreAttributes* elementCore,
                      const PresentationAttributes* elementPresentation,
                      const std::optional<Tool>& elementTool) const;
  // The environment handed to child `index` before its own attributes apply.
  Environment childEnvironment(int index) const;

  friend bool operator==(const Environment&, const Environment&) = default;
  void hashInto(Hasher& hasher) const;
};

inline const Element::Environment::Viewport Element::Environment::Viewport::zero{};

// "M minX,minY maxX,minY maxX,maxY minX,maxY Z" with the number text: the path data of
// a viewport's rectangle.
std::string rectangleText(const Element::Environment::Viewport& viewport);

}  // namespace bvx::svg
