// The Canvas JSON writer: a parsed SVG tree walked with its inherited presentation values,
// each element turned into its node object. Visibility, transform, label and tool are the
// element's own; stroke, fill, colour, stroke width and font come from the environment.
#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <variant>

#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/CanvasJSON.h"
#include "BvxGeoCommands/CanvasTextWriter.h"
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

void writeTransform(CanvasTextWriter& out, const svg::Transform& transform) {
  const svg::Transform::Matrix m = transform.asMatrix();
  out.beginObject();
  out.key("a"), out.value(m.a);
  out.key("b"), out.value(m.b);
  out.key("c"), out.value(m.c);
  out.key("d"), out.value(m.d);
  out.key("e"), out.value(m.e);
  out.key("f"), out.value(m.f);
  out.endObject();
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

void writeStroke(CanvasTextWriter& out, const Environment::Presentation& presentation) {
  const std::optional<svg::Color> color = paintColor(presentation.stroke, presentation.color);
  out.beginObject();
  if (color) {
    out.key("strokeColor"), out.value(colorText(*color));
    out.key("strokeType"), out.value("SOLID");
    out.key("strokeWidth"), out.value(presentation.strokeWidth);
  } else {
    out.key("strokeType"), out.value("NONE");
  }
  out.endObject();
}

void writeFill(CanvasTextWriter& out, const Environment::Presentation& presentation) {
  const std::optional<svg::Color> color = paintColor(presentation.fill, presentation.color);
  out.beginObject();
  if (color) {
    out.key("fillSolidColor"), out.value(colorText(*color));
    out.key("fillType"), out.value("SOLID");
  } else {
    out.key("fillType"), out.value("NONE");
  }
  out.endObject();
}

void writeSize(CanvasTextWriter& out, double width, double height) {
  out.beginObject();
  out.key("height"), out.value(height);
  out.key("width"), out.value(width);
  out.endObject();
}

// A layer's entry in the layer data, written once every node's id is known: the entries
// stand in the order of their ids, as in a JSON object.
struct LayerEntry {
  std::string id;
  std::string pathData;
};

void writeLayerNode(CanvasTextWriter& out, const Element::Path& element,
                    const Environment& environment, const std::string& id,
                    const std::string& parentId, std::int64_t imageId,
                    std::vector<LayerEntry>& layers) {
  const Path path = pathFromSVGPathData(element.d.view());
  layers.push_back({id, svgPathData(path)});

  const double width = path.bounds().width();
  const double height = path.bounds().height();
  const std::int64_t contourCount = static_cast<std::int64_t>(path.contours().size());
  const std::int64_t closedCount = static_cast<std::int64_t>(path.closedContours().size());
  out.beginObject();
  out.key("groupGUID"), out.value(id);
  out.key("groupNativeSize"), writeSize(out, width, height);
  out.key("groupParentGUID"), out.value(parentId);
  out.key("groupTransform"), writeTransform(out, element.transform);
  out.key("groupType"), out.value("LAYER");
  out.key("groupVisible"), out.value(ownVisible(element.presentation));
  out.key("layerContourDetails");
  out.beginObject();
  out.key("contourClosedCount"), out.value(closedCount);
  out.key("contourCount"), out.value(contourCount);
  out.key("contourOpenCount"), out.value(contourCount - closedCount);
  out.endObject();
  out.key("layerFill");
  out.beginArray();
  writeFill(out, environment.presentation);
  out.endArray();
  out.key("layerImageDetails");
  out.beginArray();
  out.beginObject();
  out.key("imageSourceHeightDefault"), out.value(height / svg::Length::pointsPerInch);
  out.key("imageSourceID"), out.value(imageId);
  out.key("imageSourceName"), out.value(labelText(element.label));
  out.endObject();
  out.endArray();
  out.key("layerName"), out.value(labelText(element.label));
  out.key("layerNativeSize"), writeSize(out, width, height);
  out.key("layerOutputType"),
      out.value(element.tool ? std::string(outputTypeText(outputTypeOf(*element.tool)))
                             : std::string(absentText));
  out.key("layerStroke");
  out.beginArray();
  writeStroke(out, environment.presentation);
  out.endArray();
  out.endObject();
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
    case svg::FontWeight::w900: return true;
    default: return false;
  }
}

std::string textStyle(const svg::PresentationAttributes& presentation) {
  const bool italic = presentation.fontStyle == svg::FontStyle::italic;
  if (isBold(presentation.fontWeight)) return italic ? "BOLD_ITALIC" : "BOLD";
  return italic ? "ITALIC" : "NORMAL";
}

void writeTextNode(CanvasTextWriter& out, const Element::Text& element,
                   const Environment& environment, const std::string& id,
                   const std::string& parentId) {
  const Environment::Presentation& inherited = environment.presentation;
  out.beginObject();
  out.key("groupGUID"), out.value(id);
  out.key("groupParentGUID"), out.value(parentId);
  out.key("groupTransform"), writeTransform(out, element.transform);
  out.key("groupType"), out.value("TEXT");
  out.key("groupVisible"), out.value(ownVisible(element.presentation));
  out.key("textAlign"), out.value("LEFT");
  out.key("textFontFamilyName"), out.value(fontFamilyName(inherited.fontFamily));
  out.key("textFontID"), out.value(0);
  out.key("textFontIsSystem"), out.value(true);
  out.key("textFontSize"), out.value(inherited.fontSize);
  out.key("textFontStyle"), out.value(fontStyleText(element.presentation->fontStyle));
  out.key("textFontType"), out.value("SYSTEM_OS");
  out.key("textLetterSpacing"), out.value(1.0);
  out.key("textLineSpacing"), out.value(1.0);
  out.key("textStyle"), out.value(textStyle(element.presentation));
  out.key("textValue"), out.value(element.text.view());
  out.endObject();
}

// The layer entries of a subtree whose nodes are dropped (inside definitions and
// patterns): its paths keep their layer data.
void collectLayers(const Element& element, std::vector<LayerEntry>& layers) {
  if (const Element::Path* path = element.as<Element::Path>()) {
    layers.push_back({freshId(), svgPathData(pathFromSVGPathData(path->d.view()))});
    return;
  }
  for (const Element& child : element.subElements()) collectLayers(child, layers);
}

// The node of one element standing in `environment` (its own attributes applied), and of
// its subtree; each LAYER below adds its entry to `layers`.
void writeNode(CanvasTextWriter& out, const Element& element, const Environment& environment,
               const std::string& id, const std::optional<std::string>& parentId,
               std::int64_t imageId, std::vector<LayerEntry>& layers) {
  const std::string parent = parentId ? *parentId : std::string(absentText);
  const auto writeGroup = [&](const svg::PresentationAttributes& presentation,
                              const svg::Transform& transform) {
    out.beginObject();
    out.key("groupGUID"), out.value(id);
    out.key("groupGroups");
    out.beginArray();
    const svg::ElementList& subElements = element.subElements();
    for (std::size_t i = 0; i < subElements.size(); ++i) {
      const int position[] = {static_cast<int>(i)};
      writeNode(out, subElements[i], element.environment(environment, position), freshId(), id,
                imageId, layers);
    }
    out.endArray();
    out.key("groupParentGUID"), out.value(parent);
    out.key("groupTransform"), writeTransform(out, transform);
    out.key("groupType"), out.value("GROUP");
    out.key("groupVisible"), out.value(ownVisible(presentation));
    out.endObject();
  };
  switch (element.kind()) {
    case Element::Kind::svg:
      return writeGroup(element.as<Element::SVG>()->presentation, svg::Transform::identity());
    case Element::Kind::group: {
      const Element::Group& group = *element.as<Element::Group>();
      return writeGroup(group.presentation, group.transform);
    }
    case Element::Kind::path:
      return writeLayerNode(out, *element.as<Element::Path>(), environment, id, parent, imageId,
                            layers);
    case Element::Kind::text:
      return writeTextNode(out, *element.as<Element::Text>(), environment, id, parent);
    case Element::Kind::definitions:
    case Element::Kind::pattern:
    case Element::Kind::image: break;
  }
  for (const Element& child : element.subElements()) collectLayers(child, layers);
  out.beginObject();
  out.endObject();
}

}  // namespace

std::string colorText(const svg::Color& color) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02X%02X%02X", color.xrxx(), color.xxgx(),
                color.xxxb());
  return std::string(text.data());
}

Environment rootEnvironment() { return Environment::withViewport({0, 0, 1, 1}); }

std::string canvasDocumentText(const Element::SVG& root, std::int64_t imageId, bool pretty) {
  // The document in key order, the model written straight into it as the tree is
  // walked; the layer data, which stands before the model but is known only after it, is
  // put in its place at the end.
  std::string document;
  std::vector<LayerEntry> layers;
  CanvasTextWriter out(document, pretty);
  out.beginArray();
  out.beginObject();
  out.key("imageId"), out.value(imageId);
  out.key("imageLayerData"), out.raw("");
  const std::size_t layerDataAt = document.size();
  out.key("imageModel");
  writeNode(out, Element(root), rootEnvironment(), freshId(), std::nullopt, imageId, layers);
  out.key("savedOn"), out.value("");
  out.key("version"), out.value("1.0");
  out.endObject();
  out.endArray();
  out.finish();

  std::stable_sort(layers.begin(), layers.end(),
                   [](const LayerEntry& a, const LayerEntry& b) { return a.id < b.id; });
  // A JSON object keeps the first of two members with one key.
  layers.erase(std::unique(layers.begin(), layers.end(),
                           [](const LayerEntry& a, const LayerEntry& b) { return a.id == b.id; }),
               layers.end());
  std::string layerData;
  CanvasTextWriter layerWriter(layerData, pretty, 2);
  layerWriter.beginObject();
  for (LayerEntry& layer : layers) {
    layerWriter.key(layer.id);
    layerWriter.beginArray();
    layerWriter.beginObject();
    layerWriter.key("I"), layerWriter.value(imageId);
    layerWriter.key("U"), layerWriter.value(0);
    layerWriter.endObject();
    layerWriter.value(layer.pathData);
    layerWriter.endArray();
    std::string().swap(layer.pathData);
  }
  layerWriter.endObject();
  layerWriter.finish();
  std::vector<LayerEntry>().swap(layers);
  document.insert(layerDataAt, layerData);
  return document;
}

}  // namespace bvx::canvas_json
