// The Canvas JSON writer: a parsed SVG tree walked with its inherited presentation values,
// each element turned into its node object. Visibility, transform, label and tool are the
// element's own; stroke, fill, colour, stroke width and font come from the environment.
#include <uuid/uuid.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <variant>

#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/CanvasJSON.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::canvas_json {

namespace {

using svg::Element;
using Environment = Element::Environment;

// The text the host reads where a value is absent: a text, never JSON null.
constexpr std::string_view absentText = "null";

std::string freshId() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  std::array<char, 37> text{};
  uuid_unparse_upper(uuid, text.data());
  return std::string(text.data());
}

// An object filled member by member. nlohmann's initializer lists build each member as a
// two-element array first and copy it, which cost a large drawing most of its conversion.
class Object {
 public:
  template <class T>
  Object&& with(std::string_view key, T&& value) && {
    object_.emplace(std::string(key), std::forward<T>(value));
    return std::move(*this);
  }
  operator JSON() && { return std::move(object_); }

 private:
  JSON object_ = JSON::object();
};

JSON arrayOf(JSON element) {
  JSON array = JSON::array();
  array.push_back(std::move(element));
  return array;
}

JSON transformObject(const svg::Transform& transform) {
  const svg::Transform::Matrix m = transform.asMatrix();
  return Object().with("a", m.a).with("b", m.b).with("c", m.c).with("d", m.d).with("e", m.e).with(
      "f", m.f);
}

// True only for an own visibility that says visible: inherited visibility is not written.
bool ownVisible(const svg::PresentationAttributes& presentation) {
  return presentation.visibility == svg::Visibility::visible;
}

std::string labelText(const std::optional<svg::UnicodeText>& label) {
  return label ? label->str() : std::string(absentText);
}

// The colour a paint stands for when it paints; none when it does not.
std::optional<svg::Color> paintColor(const svg::Paint& paint, const svg::Color& currentColor) {
  return std::visit(
      [&](const auto& value) -> std::optional<svg::Color> {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, svg::Color>) {
          return value;
        } else if constexpr (std::is_same_v<Value, svg::Paint::Pattern>) {
          // A pattern has no one colour; the host draws it solid black.
          return svg::Color::rgb(0, 0, 0);
        } else if constexpr (std::is_same_v<Value, svg::Paint::CurrentColor>) {
          return currentColor;
        } else {
          return std::nullopt;
        }
      },
      paint.value());
}

JSON strokeObject(const Environment::Presentation& presentation) {
  const std::optional<svg::Color> color = paintColor(presentation.stroke, presentation.color);
  if (!color) return Object().with("strokeType", "NONE");
  return Object()
      .with("strokeType", "SOLID")
      .with("strokeColor", colorText(*color))
      .with("strokeWidth", presentation.strokeWidth);
}

JSON fillObject(const Environment::Presentation& presentation) {
  const std::optional<svg::Color> color = paintColor(presentation.fill, presentation.color);
  if (!color) return Object().with("fillType", "NONE");
  return Object().with("fillType", "SOLID").with("fillSolidColor", colorText(*color));
}

JSON groupNode(const std::string& id, const std::optional<std::string>& parentId,
               const svg::PresentationAttributes& presentation, const svg::Transform& transform,
               JSON children) {
  return Object()
      .with("groupType", "GROUP")
      .with("groupGUID", id)
      .with("groupParentGUID", parentId ? *parentId : std::string(absentText))
      .with("groupVisible", ownVisible(presentation))
      .with("groupTransform", transformObject(transform))
      .with("groupGroups", std::move(children));
}

JSON sizeObject(double width, double height) {
  return Object().with("width", width).with("height", height);
}

JSON layerNode(const Element::Path& element, const Environment& environment,
               const std::string& id, const std::string& parentId, std::int64_t imageId,
               JSON& layerData) {
  const Path path = pathFromSVGPathData(element.d.view());
  JSON entry = arrayOf(Object().with("I", imageId).with("U", 0));
  entry.push_back(svgPathData(path));
  layerData.emplace(id, std::move(entry));

  const double width = path.bounds().width();
  const double height = path.bounds().height();
  const std::int64_t contourCount = static_cast<std::int64_t>(path.contours().size());
  const std::int64_t closedCount = static_cast<std::int64_t>(path.closedContours().size());
  return Object()
      .with("groupType", "LAYER")
      .with("groupGUID", id)
      .with("groupParentGUID", parentId)
      .with("groupNativeSize", sizeObject(width, height))
      .with("groupTransform", transformObject(element.transform))
      .with("groupVisible", ownVisible(element.presentation))
      .with("layerName", labelText(element.label))
      .with("layerOutputType", element.tool ? std::string(outputTypeText(outputTypeOf(*element.tool)))
                                            : std::string(absentText))
      .with("layerNativeSize", sizeObject(width, height))
      .with("layerStroke", arrayOf(strokeObject(environment.presentation)))
      .with("layerFill", arrayOf(fillObject(environment.presentation)))
      .with("layerContourDetails", Object()
                                       .with("contourCount", contourCount)
                                       .with("contourClosedCount", closedCount)
                                       .with("contourOpenCount", contourCount - closedCount))
      .with("layerImageDetails",
            arrayOf(Object()
                        .with("imageSourceID", imageId)
                        .with("imageSourceName", labelText(element.label))
                        .with("imageSourceHeightDefault", height / svg::Length::pointsPerInch)));
}

std::string fontFamilyName(const std::vector<svg::FontFamily>& families) {
  if (families.empty()) return "Ariel";
  return std::visit(
      [](const auto& value) -> std::string {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, svg::UnicodeText>) {
          return value.str();
        } else {
          switch (value) {
            case svg::FontFamily::Generic::serif: return "Times New Roman";
            case svg::FontFamily::Generic::sansSerif: return "Ariel";
            case svg::FontFamily::Generic::cursive: return "Zapfino";
            case svg::FontFamily::Generic::fantasy: return "Wingdings";
            case svg::FontFamily::Generic::monospace: return "Consolas";
          }
          return "Ariel";
        }
      },
      families.front().value());
}

std::string fontStyleText(const std::optional<svg::FontStyle>& style) {
  switch (style.value_or(svg::FontStyle::normal)) {
    case svg::FontStyle::normal: return "NORMAL";
    case svg::FontStyle::italic: return "ITALIC";
    case svg::FontStyle::oblique: return "OBLIQUE";
  }
  return "NORMAL";
}

// Bold is a weight of 600 or more, as font matching reads weights: 400 is normal
// written as a number, and the lighter weights are no bolder.
bool isBold(const std::optional<svg::FontWeight>& weight) {
  if (!weight) return false;
  switch (*weight) {
    case svg::FontWeight::bold:
    case svg::FontWeight::w600:
    case svg::FontWeight::w700:
    case svg::FontWeight::w800:
    case svg::FontWeight::w900:
      return true;
    default:
      return false;
  }
}

std::string textStyle(const svg::PresentationAttributes& presentation) {
  const bool italic = presentation.fontStyle == svg::FontStyle::italic;
  if (isBold(presentation.fontWeight)) return italic ? "BOLD_ITALIC" : "BOLD";
  return italic ? "ITALIC" : "NORMAL";
}

JSON textNode(const Element::Text& element, const Environment& environment,
              const std::string& id, const std::string& parentId) {
  const Environment::Presentation& inherited = environment.presentation;
  return Object()
      .with("groupType", "TEXT")
      .with("groupGUID", id)
      .with("groupParentGUID", parentId)
      .with("groupTransform", transformObject(element.transform))
      .with("groupVisible", ownVisible(element.presentation))
      .with("textFontID", 0)
      .with("textFontFamilyName", fontFamilyName(inherited.fontFamily))
      .with("textFontIsSystem", true)
      .with("textFontSize", inherited.fontSize)
      .with("textFontStyle", fontStyleText(element.presentation.fontStyle))
      .with("textFontType", "SYSTEM_OS")
      .with("textLetterSpacing", 1.0)
      .with("textLineSpacing", 1.0)
      .with("textAlign", "LEFT")
      .with("textStyle", textStyle(element.presentation))
      .with("textValue", element.text.str());
}

// Whether every number in the value, at any depth, is finite.
bool holdsOnlyFiniteNumbers(const JSON& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_structured()) {
    for (const JSON& element : value) {
      if (!holdsOnlyFiniteNumbers(element)) return false;
    }
  }
  return true;
}

}  // namespace

std::string colorText(const svg::Color& color) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02X%02X%02X", color.xrxx(), color.xxgx(),
                color.xxxb());
  return std::string(text.data());
}

Environment rootEnvironment() { return Environment::withViewport({0, 0, 1, 1}); }

JSON canvasJSONObject(const Element::SVG& root, std::int64_t imageId) {
  JSON layerData = JSON::object();
  JSON model = canvasJSONObject(Element(root), rootEnvironment(), freshId(), std::nullopt,
                                imageId, layerData);
  return Object()
      .with("version", "1.0")
      .with("savedOn", "")
      .with("imageId", imageId)
      .with("imageModel", std::move(model))
      .with("imageLayerData", std::move(layerData));
}

JSON canvasJSONObject(const Element& element, const Environment& environment,
                      const std::string& id, const std::optional<std::string>& parentId,
                      std::int64_t imageId, JSON& layerData) {
  // Children first, whatever the element is: paths inside definitions and patterns keep
  // their layer data even though their nodes are dropped.
  JSON children = JSON::array();
  const svg::ElementList& subElements = element.subElements();
  for (std::size_t i = 0; i < subElements.size(); ++i) {
    const int position[] = {static_cast<int>(i)};
    children.push_back(canvasJSONObject(subElements[i], element.environment(environment, position),
                                        freshId(), id, imageId, layerData));
  }
  const std::string parent = parentId ? *parentId : std::string(absentText);
  switch (element.kind()) {
    case Element::Kind::svg:
      return groupNode(id, parentId, element.as<Element::SVG>()->presentation,
                       svg::Transform::identity(), std::move(children));
    case Element::Kind::group: {
      const Element::Group& group = *element.as<Element::Group>();
      return groupNode(id, parentId, group.presentation, group.transform, std::move(children));
    }
    case Element::Kind::path:
      return layerNode(*element.as<Element::Path>(), environment, id, parent, imageId, layerData);
    case Element::Kind::text:
      return textNode(*element.as<Element::Text>(), environment, id, parent);
    case Element::Kind::definitions:
    case Element::Kind::pattern:
    case Element::Kind::image:
      break;
  }
  return JSON::object();
}

std::string canvasDocumentText(JSON canvas, bool pretty) {
  if (!holdsOnlyFiniteNumbers(canvas)) {
    throw CommandError(
        "The canvas holds a number that is not finite (a transform or size out of range), "
        "which JSON cannot carry");
  }
  JSON document = JSON::array();
  document.push_back(std::move(canvas));
  return pretty ? document.dump(2) : document.dump();
}

}  // namespace bvx::canvas_json
