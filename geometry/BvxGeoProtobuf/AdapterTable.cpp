// The table of served cases: every case of Command with its adapter, in the order of the
// schema's cases. The adapter's own signature says which request and response messages it
// works on; the schema's fields of the case are found by the case's number.
#include <variant>

#include "BvxGeoProtobuf/Adapters.h"
#include "BvxGeoProtobuf/CommandDispatch.h"

namespace bvx {

namespace {

// Builds the list that ties each command number to the code that runs it. A row names an adapter
// and a case; served turns them into a CommandCase holding the number, name, descriptors, fields
// and a pointer to runAdapter instantiated for that adapter. When the entry is executed,
// runAdapter casts the generic request to the adapter's type, calls it, and puts the response or
// the error into the answer. The message types are recovered at compile time from the adapter's
// pointer type, and a function of any other shape fails to compile because this primary template
// has no definition.
template <class Adapter>
struct AdapterSignature;

// AdapterResult is an alias of a variant whose second alternative is fixed as ErrorResponse, so
// the compiler can deduce Response from the first one. The parameter list must match exactly,
// references and const included.
template <class Request, class Response>
struct AdapterSignature<AdapterResult<Response> (*)(std::string_view, const Request&,
                                                    const CommandLineRunner&)> {
  using RequestType = Request;
  using ResponseType = Response;
};

// Every instantiation has this same signature whatever messages its adapter uses, which lets the
// table hold them all as one kind of function pointer.
template <auto adapter>
void runAdapter(const CommandCase& served, const google::protobuf::Message& request,
                BvxGeo::CommandResponse& answer, const CommandLineRunner& run) {
  using Signature = AdapterSignature<decltype(adapter)>;
  using Request = typename Signature::RequestType;
  using Response = typename Signature::ResponseType;
  // The cast is unchecked: the caller must pass a message of the type that served.request
  // describes, or the behaviour is undefined. The command name comes from the table entry, so the
  // adapter does not look it up.
  AdapterResult<Response> result =
      adapter(served.commandName, static_cast<const Request&>(request), run);
  // get_if gives null when the variant holds the error, which makes this one test choose between
  // the two outcomes.
  if (Response* response = std::get_if<Response>(&result)) {
    // Reflection is needed because the target field is known only at run time, from the entry.
    // MutableMessage creates the submessage in the answer if it is not there yet, and the answer
    // keeps ownership of it.
    google::protobuf::Message* placed =
        answer.GetReflection()->MutableMessage(&answer, served.responseField);
    // This cast holds only if the field's message type is the adapter's Response, so the schema
    // and the adapter's signature have to agree. Swap hands the contents over; whatever the placed
    // message held ends up in the local result, which is discarded on return.
    static_cast<Response*>(placed)->Swap(response);
  } else {
    answer.mutable_error_response()->Swap(&std::get<BvxGeo::ErrorResponse>(result));
  }
}

// Runs once per row while the table is being built, so the lookups by number and by name are not
// repeated for each command.
template <auto adapter>
CommandCase served(BvxGeo::Command::TypeCase typeCase) {
  using Signature = AdapterSignature<decltype(adapter)>;
  CommandCase entry;
  // Protobuf gives a oneof's case enumerators the numbers of their fields, so this value works
  // both as the case and as a field number for the lookups below.
  entry.number = static_cast<int>(typeCase);
  // A case without an entry among the names does not stop the table from being built; its command
  // name becomes "invalid".
  const auto name = commandNames().find(nameKey(typeCase));
  entry.commandName = name == commandNames().end() ? "invalid" : name->second;
  // Descriptors of generated messages last as long as the program, so the entry can keep plain
  // pointers and owns nothing.
  entry.request = Signature::RequestType::descriptor();
  entry.response = Signature::ResponseType::descriptor();
  // The same number is looked up in both messages, so a response must carry its command's number:
  // if a command were field 7 of Command, its response would have to be field 7 of
  // CommandResponse. FindFieldByNumber returns null for an unknown number, and runAdapter passes
  // the response field on without testing it.
  entry.commandField = BvxGeo::Command::descriptor()->FindFieldByNumber(entry.number);
  entry.responseField = BvxGeo::CommandResponse::descriptor()->FindFieldByNumber(entry.number);
  // Taking the address instantiates runAdapter for this adapter; from here on the concrete message
  // types are hidden behind the pointer.
  entry.execute = &runAdapter<adapter>;
  return entry;
}

}  // namespace

// The table is created on the first call, and C++ guarantees that concurrent first calls build it
// only once. The span is a read-only view of it and remains valid until the program ends.
std::span<const CommandCase> commandCases() {
  // Each row pairs an adapter with its case by hand. The compiler checks the adapter's signature
  // but not that the case belongs to it, so a new row needs both names checked together. Spellings
  // differ where there are abbreviations: protobuf generates kPathConvertSvg and
  // kPathCommandConvertMlqcz, while the adapters keep SVG and MLQCZ in capitals.
  static const std::vector<CommandCase> cases = {
      served<executeCommandCurveValue>(BvxGeo::Command::kCurveValue),
      served<executeCommandCurveCanonicalType>(BvxGeo::Command::kCurveCanonicalType),
      served<executeCommandCurveBounds>(BvxGeo::Command::kCurveBounds),
      served<executeCommandCurveLength>(BvxGeo::Command::kCurveLength),
      served<executeCommandCurvePointAlong>(BvxGeo::Command::kCurvePointAlong),
      served<executeCommandCurveDerivative>(BvxGeo::Command::kCurveDerivative),
      served<executeCommandCurveTangent>(BvxGeo::Command::kCurveTangent),
      served<executeCommandCurveNormal>(BvxGeo::Command::kCurveNormal),
      served<executeCommandCurveCurvature>(BvxGeo::Command::kCurveCurvature),
      served<executeCommandCurveNearestParameter>(BvxGeo::Command::kCurveNearestParameter),
      served<executeCommandCurveDistance>(BvxGeo::Command::kCurveDistance),
      served<executeCommandCurveSplit>(BvxGeo::Command::kCurveSplit),
      served<executeCommandCurveCombine>(BvxGeo::Command::kCurveCombine),
      served<executeCommandCurveIntersections>(BvxGeo::Command::kCurveIntersections),
      served<executeCommandContourCurveCount>(BvxGeo::Command::kContourCurveCount),
      served<executeCommandContourCurve>(BvxGeo::Command::kContourCurve),
      served<executeCommandContourCurves>(BvxGeo::Command::kContourCurves),
      served<executeCommandContourValue>(BvxGeo::Command::kContourValue),
      served<executeCommandContourBounds>(BvxGeo::Command::kContourBounds),
      served<executeCommandContourLength>(BvxGeo::Command::kContourLength),
      served<executeCommandContourPointAlong>(BvxGeo::Command::kContourPointAlong),
      served<executeCommandContourArea>(BvxGeo::Command::kContourArea),
      served<executeCommandContourWinding>(BvxGeo::Command::kContourWinding),
      served<executeCommandContourTangent>(BvxGeo::Command::kContourTangent),
      served<executeCommandContourNormal>(BvxGeo::Command::kContourNormal),
      served<executeCommandContourCurvature>(BvxGeo::Command::kContourCurvature),
      served<executeCommandContourNearestParameter>(BvxGeo::Command::kContourNearestParameter),
      served<executeCommandContourDistance>(BvxGeo::Command::kContourDistance),
      served<executeCommandContourReverse>(BvxGeo::Command::kContourReverse),
      served<executeCommandContourSplit>(BvxGeo::Command::kContourSplit),
      served<executeCommandContourMultiSplit>(BvxGeo::Command::kContourMultiSplit),
      served<executeCommandContourCombineCurves>(BvxGeo::Command::kContourCombineCurves),
      served<executeCommandContourIntersections>(BvxGeo::Command::kContourIntersections),
      served<executeCommandPathContourCount>(BvxGeo::Command::kPathContourCount),
      served<executeCommandPathContour>(BvxGeo::Command::kPathContour),
      served<executeCommandPathContours>(BvxGeo::Command::kPathContours),
      served<executeCommandPathBounds>(BvxGeo::Command::kPathBounds),
      served<executeCommandPathIntersects>(BvxGeo::Command::kPathIntersects),
      served<executeCommandPathIntersections>(BvxGeo::Command::kPathIntersections),
      served<executeCommandPathIntersectsSelf>(BvxGeo::Command::kPathIntersectsSelf),
      served<executeCommandPathIntersectionsSelf>(BvxGeo::Command::kPathIntersectionsSelf),
      served<executeCommandPathClassify>(BvxGeo::Command::kPathClassify),
      served<executeCommandPathClassificationViolatingContours>(
          BvxGeo::Command::kPathClassificationViolatingContours),
      served<executeCommandPathContains>(BvxGeo::Command::kPathContains),
      served<executeCommandPathEnclosedContours>(BvxGeo::Command::kPathEnclosedContours),
      served<executeCommandPathEnclosingContours>(BvxGeo::Command::kPathEnclosingContours),
      served<executeCommandPathEnclosedContourDepths>(BvxGeo::Command::kPathEnclosedContourDepths),
      served<executeCommandPathBoundary>(BvxGeo::Command::kPathBoundary),
      served<executeCommandPathOverlaps>(BvxGeo::Command::kPathOverlaps),
      served<executeCommandPathOverlappingPairs>(BvxGeo::Command::kPathOverlappingPairs),
      served<executeCommandPathClip>(BvxGeo::Command::kPathClip),
      served<executeCommandPathMultiClip>(BvxGeo::Command::kPathMultiClip),
      served<executeCommandPathUnion>(BvxGeo::Command::kPathUnion),
      served<executeCommandPathMultiUnion>(BvxGeo::Command::kPathMultiUnion),
      served<executeCommandPathIntersection>(BvxGeo::Command::kPathIntersection),
      served<executeCommandPathMultiIntersection>(BvxGeo::Command::kPathMultiIntersection),
      served<executeCommandPathDifference>(BvxGeo::Command::kPathDifference),
      served<executeCommandPathMultiDifference>(BvxGeo::Command::kPathMultiDifference),
      served<executeCommandPathSymmetricDifference>(BvxGeo::Command::kPathSymmetricDifference),
      served<executeCommandPathMultiSymmetricDifference>(
          BvxGeo::Command::kPathMultiSymmetricDifference),
      served<executeCommandPathWeld>(BvxGeo::Command::kPathWeld),
      served<executeCommandPathSlice>(BvxGeo::Command::kPathSlice),
      served<executeCommandPathOffset>(BvxGeo::Command::kPathOffset),
      served<executeCommandPathMultiOffset>(BvxGeo::Command::kPathMultiOffset),
      served<executeCommandPathFill>(BvxGeo::Command::kPathFill),
      served<executeCommandPathPatternFill>(BvxGeo::Command::kPathPatternFill),
      served<executeCommandPathTranslate>(BvxGeo::Command::kPathTranslate),
      served<executeCommandPathRotate>(BvxGeo::Command::kPathRotate),
      served<executeCommandPathScale>(BvxGeo::Command::kPathScale),
      served<executeCommandPathTransform>(BvxGeo::Command::kPathTransform),
      served<executeCommandPathCommandConvertMLQCZ>(BvxGeo::Command::kPathCommandConvertMlqcz),
      served<executeCommandPathCommandConvertMLCZ>(BvxGeo::Command::kPathCommandConvertMlcz),
      served<executeCommandPathCommandConvertML>(BvxGeo::Command::kPathCommandConvertMl),
      served<executeCommandPathConvertPolylines>(BvxGeo::Command::kPathConvertPolylines),
      served<executeCommandPathConvertSVG>(BvxGeo::Command::kPathConvertSvg),
      served<executeCommandPathConvertSVGPolyline>(BvxGeo::Command::kPathConvertSvgPolyline),
      served<executeCommandPathConvertSVGContours>(BvxGeo::Command::kPathConvertSvgContours),
      served<executeCommandPathConvertSVGCurves>(BvxGeo::Command::kPathConvertSvgCurves),
      served<executeCommandPathConvertSVGCommands>(BvxGeo::Command::kPathConvertSvgCommands),
      served<executeCommandPathMultiConvertSVG>(BvxGeo::Command::kPathMultiConvertSvg),
      served<executeCommandPathConvertCanvas>(BvxGeo::Command::kPathConvertCanvas),
      served<executeCommandPathMultiConvertCanvas>(BvxGeo::Command::kPathMultiConvertCanvas),
      served<executeCommandCompositionLayout>(BvxGeo::Command::kCompositionLayout),
      served<executeCommandLayoutPaths>(BvxGeo::Command::kLayoutPaths),
      served<executeCommandCanvasImageDownload>(BvxGeo::Command::kCanvasImageDownload),
      served<executeCommandCanvasConvertSVG>(BvxGeo::Command::kCanvasConvertSvg),
      served<executeCommandCanvasConvertPath>(BvxGeo::Command::kCanvasConvertPath),
      served<executeCommandCanvasConvertMultiPath>(BvxGeo::Command::kCanvasConvertMultiPath),
      served<executeCommandSVGEmitXMLSchema>(BvxGeo::Command::kSvgEmitXmlSchema),
      served<executeCommandSVGValidate>(BvxGeo::Command::kSvgValidate),
      served<executeCommandSVGConvertCanvas>(BvxGeo::Command::kSvgConvertCanvas),
      served<executeCommandSVGConvertPath>(BvxGeo::Command::kSvgConvertPath),
      served<executeCommandSVGConvertMultiPath>(BvxGeo::Command::kSvgConvertMultiPath),
  };
  // The vector must be static for this conversion to a span to be valid, since a span does not
  // keep its elements alive.
  return cases;
}

}  // namespace bvx
