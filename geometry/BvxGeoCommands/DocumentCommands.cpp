// The document group of the table: thirteen commands on canvases, SVG documents, layouts,
// compositions and schemas, in their fixed order.
#include "BvxGeoCommands/DocumentCommands.h"

#include "BvxGeoCommands/CommandGroups.h"

namespace bvx::command_groups {

Group documentCommands() {
  // Each command's file is named beside its declaration in DocumentCommands.h.
  return {
      &pathConvertCanvasConfiguration(),       // path-convert-canvas
      &pathMultiConvertCanvasConfiguration(),  // path-multi-convert-canvas
      &compositionLayoutConfiguration(),       // composition-layout
      &layoutPathsConfiguration(),             // layout-paths
      &canvasImageDownloadConfiguration(),     // canvas-image-download
      &canvasConvertSVGConfiguration(),        // canvas-convert-svg
      &canvasConvertPathConfiguration(),       // canvas-convert-path
      &canvasConvertMultiPathConfiguration(),  // canvas-convert-multi-path
      &svgEmitXMLSchemaConfiguration(),        // svg-emit-xml-schema
      &svgValidateConfiguration(),             // svg-validate
      &svgConvertCanvasConfiguration(),        // svg-convert-canvas
      &svgConvertPathConfiguration(),          // svg-convert-path
      &svgConvertMultiPathConfiguration(),     // svg-convert-multi-path
  };
}

}  // namespace bvx::command_groups
