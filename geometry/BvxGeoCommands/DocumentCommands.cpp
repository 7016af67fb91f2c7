// The document group of the table: thirteen commands on canvases, SVG documents, layouts,
// compositions and schemas, in their fixed order.
#include "BvxGeoCommands/DocumentCommands.h"

#include "BvxGeoCommands/CommandGroups.h"

namespace bvx::command_groups {

Group documentCommands() {
  return {
      &pathConvertCanvasConfiguration(),   &pathMultiConvertCanvasConfiguration(),
      &compositionLayoutConfiguration(),   &layoutPathsConfiguration(),
      &canvasImageDownloadConfiguration(), &canvasConvertSVGConfiguration(),
      &canvasConvertPathConfiguration(),   &canvasConvertMultiPathConfiguration(),
      &svgEmitXMLSchemaConfiguration(),    &svgValidateConfiguration(),
      &svgConvertCanvasConfiguration(),    &svgConvertPathConfiguration(),
      &svgConvertMultiPathConfiguration(),
  };
}

}  // namespace bvx::command_groups
