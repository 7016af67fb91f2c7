// The trace-image handler: the request's packed one-bit image to outline path data.
#include "PathOperation.h"
#include "TraceBitmapText.h"
#include "trace/TraceBitmapToPath.h"
#include "util/KelvoLog.h"

// Unpacks the image to one character per pixel, then traces that text into fxg. When the unpacking
// throws, fxg keeps what it held and the closing log line is not reached.
void PathOperation::TraceImage(const NativePathOperation::TraceImageData& data, std::string& fxg) {
  KELVO_LOG(mLogName, TRACE) << "--> "
                             << "TraceImage";
  const std::string bitmap = TraceBitmapText(data);

  KELVO_LOG(mLogName, TRACE) << "::TraceImageJava";
  KELVO_LOG(mLogName, TRACE) << "\t" << data.image_width() << ", " << data.image_height();
  // The whole bitmap goes into this entry, one character per pixel: a 1000 by 1000 image makes a
  // million characters.
  KELVO_LOG(mLogName, TRACE) << "\t" << bitmap;
  KELVO_LOG(mLogName, TRACE) << "\t" << data.turd_size();
  KELVO_LOG(mLogName, TRACE) << "\t" << data.alpha_max() << ", " << data.opp_tolerance();
  KELVO_LOG(mLogName, TRACE) << "\t" << data.turn_policy();

  fxg = pathops::trace::TraceBitmapToPath(data.image_width(), data.image_height(), bitmap, data.turd_size(),
                                          data.turn_policy(), static_cast<double>(data.alpha_max()),
                                          data.opp_tolerance());
  KELVO_LOG(mLogName, TRACE) << "<-- "
                             << "TraceImage";
}
