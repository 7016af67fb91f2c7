// The reported cases of weld and slice, placed as the host placed them and answered by the
// handlers as the host gets them, at each of their sizes and in every order of their
// operands, each answer judged exactly by its region and its outline: wrong areas from
// cubics crossed by their chords, a frame and a repeated square read under parity, nearly
// identical operands with a cubic, well-defined operands refused, three operands with edges
// on one line (welded once against the fold of their unions in pairs too), and cubic pieces
// ended or started at a tag far along the cubic from their vertex; and operands that nearly
// meet, at sizes from a hundred to a million units: an edge leaning by a unit in the last
// place across another operand's edges, vertices printed within rounding of each other, a
// vertex within 0.005 of another operand's, two contours sharing a spike, a cubic's gap of
// 1e-6, and the near-degenerate generator's finds (handed to the engine as found too).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCall.h"
#include "NativePathOperation.pb.h"
#include "PathOperation.h"
#include "PluginJudging.h"
#include "region_judge/PathText.h"
#include "region_judge/ShapeTexts.h"
#include "util/CommonError.h"

namespace pathops_judged {
namespace {

struct ReportedWeldSlice {
  const char* name;
  std::vector<std::string> operands;  // as the host sent them
  std::vector<double> hostScales;     // the transforms' a = d, each answered
  bool slice;                         // sliced, else welded
  // The route of the request at every scale and in every order (the slice's three pieces
  // together), and of each operation as found.
  ExpectedRoute route;
  // Found in the group frame by the near-degenerate generator: also handed to the
  // engine as they are (the handler's move to the group's corner changes their numbers).
  bool asFound = false;
};

// The routes of the cases besides the engine's closed-contour operation on few straight
// edges or on curves: for an operand that parity makes empty, the other alone; the weld of
// three on the engine's union, whether handed to it as texts or, as the handler hands
// them, as their node lists.
constexpr ExpectedRoute kAnOperandEmptyUnderParity =
    kFewStraightEdgesOnTheEngine | ExpectedRoute{EngineRoute::kLoneOperand};
// Few straight edges, on the engine or, where its exact answer fails its check, on the
// polygon sweep.
constexpr ExpectedRoute kFewStraightEdgesSweptIfUnsound{
    EngineRoute::kTwoPaths | EngineRoute::kFewEdges, {}, kEnginesClip};
constexpr ExpectedRoute kStraightWeld = kWeldOnTheEngine | ExpectedRoute{EngineRoute::kFewEdges};
constexpr ExpectedRoute kStraightWeldOfThree = kStraightWeld | ExpectedRoute{EngineRoute::kWeldOfNodeLists};

// The host scales that make an operand of `size` units large each of the sizes from a
// hundred to a million, round and not.
std::vector<double> ScalesToSizes(double size) {
  std::vector<double> scales;
  for (const double to : {100.0, 137.0, 1234.0, 12345.0, 123456.0, 271828.0, 1e6}) scales.push_back(to / size);
  return scales;
}

// The scale the operands were reported at, then those that make them (together) each of
// the sizes.
std::vector<double> ReportedAndSized(const std::vector<std::string>& operands, double reportedScale) {
  std::string all;
  for (const std::string& text : operands) all += text + " ";
  std::vector<double> scales{reportedScale};
  for (const double scale : ScalesToSizes(region_judge::TextExtent(all))) scales.push_back(scale);
  return scales;
}

ReportedWeldSlice AtEverySize(const char* name, std::vector<std::string> operands, double reportedScale, bool slice,
                              const ExpectedRoute& route) {
  std::vector<double> scales = ReportedAndSized(operands, reportedScale);
  return {name, std::move(operands), std::move(scales), slice, route};
}

ReportedWeldSlice FoundAtEverySize(const char* name, std::vector<std::string> operands, bool slice,
                                   const ExpectedRoute& route) {
  ReportedWeldSlice found = AtEverySize(name, std::move(operands), 1, slice, route);
  found.asFound = true;
  return found;
}

std::vector<ReportedWeldSlice> ReportedWeldSlices() {
  return {
      {"WeldOfCubicsCrossedByTheirChords",
       {"M 0 3 C 1 6 5 0 6 3 Z", "M 0 5 C 3 6 3 0 6 1 Z"},
       {166.667},
       false,
       kCurvesOnTheEngine},
      {"SliceOfCubicsCrossedByTheirChords",
       {"M 0 1 C 4 6 5 1 6 2 Z", "M 1 5 C 2 6 1 0 6 4 Z"},
       {166.667},
       true,
       kCurvesOnTheEngine},
      {"SliceBySquareFrameUnderParity",
       {"M 0 0 L 1 0 L 1 1 L 0 1 Z M 4 4 L 5 4 L 5 5 L 4 5 Z", "M 0 0 L 2 0 L 2 2 L 0 2 Z M 0 0 L 6 0 L 6 6 L 0 6 Z"},
       {1},
       true,
       kFewStraightEdgesOnTheEngine},
      {"SquareGivenTwiceIsEmptyUnderParity",
       {"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 4 4 L 5 4 L 5 5 L 4 5 Z"},
       {1},
       true,
       kAnOperandEmptyUnderParity},
      {"WeldOfSquareGivenTwiceUnderParity",
       {"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 4 4 L 5 4 L 5 5 L 4 5 Z"},
       {1},
       false,
       kAnOperandEmptyUnderParity},
      {"SliceOfNearlyIdenticalOutlinesWithCubics",
       {"M -8.881784197001252e-16 353.8919982910156 L 126 9.396100044250488 C 125.6320571899414 9.295844078063965 "
        "125.12273406982422 9.3373384475708 124.60316467285156 9.379667282104492 C 124.14273834228516 "
        "9.4171781539917 123.67426300048828 9.455345153808594 123.28900146484375 9.396100044250488 L "
        "118.11900329589844 8.072199821472168 L 8.172100067138672 104.21299743652344 L -4.440892098500626e-16 "
        "259.2987365722656 L 0 353.8919982910156 L -8.881784197001252e-16 353.8919982910156 Z",
        "M 8.172100067138672 104.21299743652344 L -5.823500156402588 369.8139953613281 L 126 9.396200180053711 C "
        "125.30599975585938 9.206999778747559 124.10900115966797 9.522199630737305 123.28900146484375 "
        "9.396200180053711 L 118.11900329589844 8.072199821472168 L 8.172100067138672 104.21299743652344 Z"},
       {1},
       true,
       kCurvesOnTheEngine},
      {"WeldOfCircleWithItsCopy",
       {region_judge::FourCubicCircle(0, 0, 10), region_judge::FourCubicCircle(0, 0, 10)},
       {1},
       false,
       kCurvesOnTheEngine},
      {"SliceOfCubicWithItsCopyAtHostScale",
       {"M 0 1 C 0 2 1 0 2 0 Z", "M 0 1 C 0 2 1 0 2 0 Z"},
       {500},
       true,
       kCurvesOnTheEngine},
      {"WeldOfCubicWithTinyGapWithItsCopy",
       {"M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z", "M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z"},
       {1},
       false,
       kCurvesOnTheEngine},
      // Two operands with an edge within a rounding of the first one's diagonal, each
      // crossing it at a shallow angle: the meeting points, rounded each on its own, leave
      // pieces crossing where the edges did not.
      {"WeldOfThreeWithTwoEdgesOnTheFirstsDiagonal",
       {"M 72.8108 1182.5163 L 0.0 1182.5163 L 1182.5163 0.0 L 1234.0 0.0 L 1234.0 21.3271 Z",
        "M 1171.3443 11.172 L 1222.828 11.172 L 1214.6936 19.3064 L 1163.2099 19.3064 Z",
        "M 1234.0 11.172 L 1231.2842 24.0429 L 1158.4734 24.0429 L 1171.3443 11.172 Z"},
       ScalesToSizes(1234),
       false,
       kStraightWeldOfThree},
      {"WeldOfThreeTrianglesWithEdgesOnOneLine",
       {"M 53979.14346240522 19912.52241741904 L 0 127050.53437541903 L 90000 30000 Z",
        "M 35019.2 60000 L 40000 0 L 60000 10000 Z",
        "M 52742 22000 L 33419.063708459726 60720.24794329375 L 80000 50000 Z"},
       {1, 0.0013717421124828531, 2.71828},
       false,
       kStraightWeldOfThree},
      // One edge leaning by 4e-14 over its length, with another operand's vertex on it: a
      // contact rounded a unit behind that vertex leaves a piece ending on another.
      {"WeldOfThreeWithAVertexOnAnEdgeLeaningByARounding",
       {"M 1.0796897506804 1000 L 1.0796897506803589 107.98 L 80 1000 Z", "M 0 110 L 300 300 L 300 100 L 1 300 Z",
        "M 1 200 L 265.2817916441 0 L 1.0796897506803589 107.981 Z"},
       {1, 0.137, 123.456},
       false,
       kStraightWeldOfThree},
      // A cubic whose parameter runs unevenly (its second control point near its end): the
      // parameter a crossing on a chord of its flattening carries lies far along the cubic
      // from the crossing.
      {"SliceOfTriangleByACubicRunningUnevenly",
       {"M 880 70 L 880 880 L 70 880 Z", "M 700 70 C 700 146 700.5 700 700 700 L 70 700 Z"},
       ScalesToSizes(810),
       true,
       kCurvesOnTheEngine},
      // A first control point on its start, as the M ... S form gives: the flattening emits
      // inner control points, each carrying the parameter of its piece's end.
      {"SliceOfCubicWithItsFirstControlPointOnItsStart",
       {"M 150 200 C 150 200 860 220 900 780 Z", "M 0 0 L 1000 0 L 1000 1000 L 0 1000 Z"},
       ScalesToSizes(1000),
       true,
       kCurvesOnTheEngine},
      AtEverySize("SliceAcrossAnEdgeLeaningByARoundingUnit",
                  {"M 10 2000 L 10.000000000000002 0 L 20 0 L 20 2000 Z", "M 0 600 L 30 600 L 30 500 L 0 500 Z"}, 1,
                  true, kFewStraightEdgesOnTheEngine),
      AtEverySize("WeldAcrossAnEdgeLeaningByARoundingUnit",
                  {"M 10 2000 L 10.000000000000002 0 L 20 0 L 20 2000 Z", "M 0 600 L 30 600 L 30 500 L 0 500 Z"}, 1,
                  false, kFewStraightEdgesOnTheEngine),
      AtEverySize("SliceOfPrintedVerticesWithinRoundingOfEachOther",
                  {"M 208.333 416.667 L 0 208.333 L 0 0 L 2500 0 L 2500 208.333 L 2083.33 625 L 1666.67 208.333 L 1250 "
                   "625 L 833.333 208.333 L 625.000167 416.666834 L 625.000333 416.666667 L 625.000333 833.333667 L "
                   "208.333333 833.333667 L 208.333333 416.667 Z",
                   "M 1041.6666666666667 416.6666666666667 L 1458.3333333333335 416.6666666666667 L "
                   "1458.3333333333335 833.3333333333334 L 1041.6666666666667 833.3333333333334 Z"},
                  1, true, kFewStraightEdgesOnTheEngine),
      AtEverySize("SliceWithAVertexNearAnotherOperandsVertex",
                  {"M 3061.56 8428.180000133329 L 6765.06 12345.00000013333 L 3061.56 9876.000000133328 Z M 3061.56 "
                   "8428.180000133329 L 0 10258.690000133329 L 3061.56 7407.000000133328 Z",
                   "M 0 10258.69499937195 L 5530.559999536857 0 L 4414.627949308957 7619.179686869537 Z"},
                  1, true, kFewStraightEdgesOnTheEngine),
      AtEverySize("SliceOfQuadrilateralsSharingAnEdgeAtOddSizes",
                  {"M 1000 310.9479675292969 L 771.5703735351562 82.51837158203125 L 205.8848876953125 "
                   "648.203857421875 L 448.6810302734375 891 L 641.9112548828125 891 L 1000 532.9113159179688 L 1000 "
                   "310.9479675292969 Z",
                   "M 771.5703735351562 82.51837158203125 L 1110.981689453125 421.92962646484375 L 545.2962036132812 "
                   "987.6150512695312 L 205.88494873046875 648.2037963867188 Z"},
                  0.9001048437551161, true, kFewStraightEdgesOnTheEngine),
      AtEverySize("SliceOfContoursSharingASpike",
                  {"M 38.454 101.406 L 228.170 0 L 994.822 407.004 L 997.628 256.659 L 1000.000 264.477 L 272.684 "
                   "451.956 Z",
                   "M 994.822 407.004 L 997.628 256.659 L 1000 264.477 L 446.318 407.199 Z"},
                  1, true, kFewStraightEdgesOnTheEngine),
      AtEverySize("WeldOfContoursSharingASpike",
                  {"M 38.454 101.406 L 228.170 0 L 994.822 407.004 L 997.628 256.659 L 1000.000 264.477 L 272.684 "
                   "451.956 Z",
                   "M 994.822 407.004 L 997.628 256.659 L 1000 264.477 L 446.318 407.199 Z"},
                  1, false, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceAcrossALyingEdgeLeaningByRoundingUnits",
                       {"M 200 -2 L -800 -2 L -800 5 Z", "M 3.3231295579147 -3 L 80 500 L 3.3231295579 500 Z"}, true,
                       kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceOfAThinTriangleWithItsCopy", {"M 0 0 L 10 10 L 9 11 Z", "M 0 0 L 10 10 L 9 11 Z"}, true,
                       kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceCuttingACornerWithinRoundingOfIt",
                       {"M 1597.385542833217 1062.266 L 800 1396 L 1100 1000 L 906.6350826660928 1457.0705192695605 L "
                        "1387.97805674505 0 Z",
                        "M 906.6350826660928 1457.0705192695605 L 1387.9780567450507 0 L 1000 1000 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("WeldOfAnEdgeWithinARoundingUnitOfUprightOnAVertex",
                       {"M 0 0 L 497 21080.0029 L 7000 21080.0029 L 7000 50000 L 497 50000 L 497.0629559999943 49900 Z",
                        "M 497.062955999994 21080.0029 L 7300 21080.0029 L 497.0629559999943 50000 Z"},
                       false, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceOfATriangleOnTheLinesOfASelfCrossingOperand",
                       {"M 1621.67627975395 18669.50045277367 L 6102.7352861458985 13008.67373538 L "
                        "2132.9796467120373 16341.950776159936 L 8678 11050 L 3000 10000 Z",
                        "M 1621.676279753951 18669.50045277367 L 2132.9796467120373 16341.950776159936 L "
                        "6102.7352861459 13008.67373538 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceLeavingAHoleThroughTheOrigin",
                       {"M 458.4160606099945 1096.57969583076 L 0 0 L 600 700 Z",
                        "M 0 0 L 550 700 L 458.4160606099945 1096.57969583076 L 500 1000 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceAcrossAThinTipFarOut",
                       {"M 4181815.66 8414899.5 L 4200000 8e+06 L 4198288.4 8424900.7 L 4160300.06 8401836.6 Z",
                        "M 4e+06 8400000 L 4e+06 8e+06 L 4160300.06 8401836.7 L 4161000 8e+06 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceAcrossAThinTipWithAShortEdge",
                       {"M 55465.1 2e-06 L 55465.1 0 L 86758.90000041536 59360.8 Z",
                        "M 30000 1e+05 L 86758.9 59360 L 60000 2e-06 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceOfTrianglesTipToTip",
                       {"M -60 -100 L -61.7 106.86753482699974 L 123.4 0 Z",
                        "M -200 -100 L -215.65 -86.02685484039 L -61.69999999981488 106.86753482689288 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize("SliceOfTrianglesTipToTipWithinRounding",
                       {"M 40 90 L 90.94260954883748 95.482774786264 L 95.483 47 Z",
                        "M 60 90 L 60 100 L 90.94260954884203 95.4827747862156 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      FoundAtEverySize(
          "SliceOfATipARoundingUnitFromAVertexFarOut",
          {"M 4375000 2663600 L 4375200 2665000 L 4375290.524896128 2664131.3638314437 L 4374900 2663700 Z",
           "M 4375080 2664300 L 4375130 2664300 L 4375290.524896128 2664131.363831443 Z"},
          true, kFewStraightEdgesOnTheEngine),
      // Two nearly parallel edges crossing (leaning apart by 2e-7 over 7,000 units): the
      // crossing point, ill-conditioned along their common line, must stay on both.
      FoundAtEverySize("WeldOfThreeWithNearlyParallelEdgesCrossing",
                       {"M 21288.243170323716 0 L 940.8164012312482 76555.04923797087 L 0 75939.62907588236 L "
                        "20166.023736460316 67.08963399864479 Z",
                        "M 17005.36331716225 16113.88416704721 L 19121.454330939574 16003.510780424665 L "
                        "20574.926381044264 10534.975342282774 L 18792.884433990897 9388.524312889316 Z",
                        "M 100.90283710929361 47269.39939998522 L 11305.224172887101 5114.320958251905 L "
                        "18721.7578958476 9656.13041814671 L 8793.735390680362 47009.268991583136 Z"},
                       false, kStraightWeld),
      // A tip on another operand's edge a rounding from that edge's end, whose vertex in
      // turn snaps to the tip's edge: the vertex put in for it at the edge's far end.
      FoundAtEverySize("SliceOfATipOnAnEdgeARoundingFromItsEnd",
                       {"M 1649891.539862544 4782689.2521524355 L 1649163.8021621068 4782811.44822516 L "
                        "1649931.931760728 4785157.921732303 Z",
                        "M 1650052.4287999736 4781957.080340689 L 1649734.4381442533 4787651.217565542 L "
                        "1648054.5634745823 4783051.806987794 L 1654365.8543071018 4796199.183781384 L "
                        "1649931.931760715 4785157.921732305 L 1662627.4501933323 4783026.188701661 Z"},
                       true, kFewStraightEdgesOnTheEngine),
      // A tip a rounding from another operand's vertex (and on its edge), every crossing
      // there within two roundings of one point: the engine labels them apart even exact,
      // and the polygon sweep answers instead.
      FoundAtEverySize("WeldOfATipARoundingFromAVertex",
                       {"M 3323326.4975737296 1488429.4762453013 L 3323243.667637461 1488521.6878683534 L "
                        "3323590.1459264974 1488749.6079831896 Z",
                        "M 3324640.483170939 1489143.6723641318 L 3323467.575850275 1488959.1305086915 L "
                        "3323744.3813497946 1487742.381348417 L 3323590.145926497 1488749.60798319 L "
                        "3324016.7874018964 1488274.6431977493 Z"},
                       false, kFewStraightEdgesSweptIfUnsound),
      FoundAtEverySize("SliceOfATipARoundingFromAVertex",
                       {"M 3323326.4975737296 1488429.4762453013 L 3323243.667637461 1488521.6878683534 L "
                        "3323590.1459264974 1488749.6079831896 Z",
                        "M 3324640.483170939 1489143.6723641318 L 3323467.575850275 1488959.1305086915 L "
                        "3323744.3813497946 1487742.381348417 L 3323590.145926497 1488749.60798319 L "
                        "3324016.7874018964 1488274.6431977493 Z"},
                       true, kFewStraightEdgesSweptIfUnsound),
      // A bowtie sharing two edges and the spike between them with a self-crossing
      // hexagon: the exact rerun traced a region of 10,000 too many where the loops of
      // both meet at rounded points within a rounding of a crossing.
      FoundAtEverySize("SliceOfABowtieSharingASpikeOfASelfCrossingHexagon",
                       {"M 428731.85587275797 125540.47588434428 L 428038.57558465813 125882.5708436419 L "
                        "427830.5765452922 125498.8014002559 L 427979.1792387127 125639.3772754275 L "
                        "428668.34585528023 126018.65756385212 L 427594.4805918998 125868.0572536386 Z",
                        "M 427830.5765452922 125498.8014002559 L 427407.9825068108 126120.18737599628 L "
                        "428731.85587275797 125540.47588434428 L 428038.57558465813 125882.5708436419 Z"},
                       true, kFewStraightEdgesSweptIfUnsound),
      // The same tip against a pentagon that crosses itself there: the tracer lost the
      // tip's piece of the difference, which the check, looking beside whole edges only,
      // let pass.
      FoundAtEverySize("SliceOfATipARoundingFromASelfCrossingPentagonsVertex",
                       {"M 3323683.06747141 1487143.3721925155 L 3323166.778329235 1489186.8468848616 L "
                        "3324510.6933026086 1487462.4683744358 L 3323590.145926497 1488749.60798319 L "
                        "3324016.7874018964 1488274.6431977493 Z",
                        "M 3323326.4975737296 1488429.4762453013 L 3323243.667637461 1488521.6878683534 L "
                        "3323590.1459264974 1488749.6079831896 Z"},
                       true, kFewStraightEdgesSweptIfUnsound),
      // Three quadrilaterals along one upright line, one of them a vertex 2.5e-9 off it:
      // the one pass's outline pieces did not pair up at a place on the line.
      FoundAtEverySize("WeldOfThreeAlongALineOneAVertexOffIt",
                       {"M 1030681.6876070163 6213991.9618626665 L 1030681.6876070163 6216815.713366497 L "
                        "1031347.9839090134 6216623.212092445 L 1031347.983909011 6214184.463136719 Z",
                        "M 1030819.4503012921 6214139.050344588 L 1030819.4503012921 6215252.987465948 L "
                        "1031347.9839090134 6215207.5746738175 L 1031347.9839090134 6214184.463136719 Z",
                        "M 1030650.1506570603 6214533.36815794 L 1030650.1506570603 6215046.007334247 L "
                        "1031347.9839090134 6215394.912355469 L 1031347.9839090134 6214184.463136719 Z"},
                       false, kStraightWeld),
      {"SliceOfCubicWithTinyGapWithItsCopy",
       {"M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z", "M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z"},
       {1, 10, 100},
       true,
       kCurvesOnTheEngine},
  };
}

void PrintTo(const ReportedWeldSlice& reported, std::ostream* out) { *out << reported.name; }

std::string Describe(const ReportedWeldSlice& reported, double scale, const std::vector<size_t>& order) {
  std::ostringstream heading;
  heading << reported.name << " at host scale " << scale << ", operands in the order";
  for (const size_t i : order) heading << " " << i;
  return heading.str();
}

NativePathOperation::PathData Placed(const std::string& text, double scale) {
  NativePathOperation::PathData data;
  data.set_path(text);
  data.mutable_transform()->set_a(scale);
  data.mutable_transform()->set_d(scale);
  return data;
}

// A slice piece as the handler answers it, moved from its own origin into the group frame.
std::string InGroupFrame(const NativePathOperation::PathResult& piece) {
  region_judge::PathShape shape = region_judge::ReadPathText(piece.path());
  const double dx = piece.layer_offset().x(), dy = piece.layer_offset().y();
  for (region_judge::Subpath& subpath : shape) {
    subpath.start = {subpath.start.x + dx, subpath.start.y + dy};
    for (region_judge::Segment& s : subpath.segments) {
      s.c1 = {s.c1.x + dx, s.c1.y + dy};
      s.c2 = {s.c2.x + dx, s.c2.y + dy};
      s.end = {s.end.x + dx, s.end.y + dy};
    }
  }
  return region_judge::WritePathText(shape);
}

// The request's routes, held to the case's.
void ExpectRoute(const EngineRouteRecording& recording, const ExpectedRoute& route, const std::string& heading) {
  const std::string departure = RouteDeparture(recording.Taken(), route);
  EXPECT_TRUE(departure.empty()) << heading << ": " << departure;
}

void ExpectWeldJudgedSound(const std::vector<std::string>& sent, double scale, const ExpectedRoute& route,
                           const std::string& heading) {
  google::protobuf::RepeatedPtrField<NativePathOperation::PathData> paths;
  for (const std::string& text : sent) *paths.Add() = Placed(text, scale);
  NativePathOperation::PathResult answer;
  {
    const EngineRouteRecording recording;
    PathOperation("", "", {}).Weld(paths, answer);
    ExpectRoute(recording, route, heading);
  }
  const std::vector<std::string> operands = WeldEngineTexts(sent, scale);
  const double strip = PluginStrip(operands);
  ExpectAnswerJudgedSound(operands, region_judge::RegionOperation::kUnion, answer.path(), strip, heading);
  if (operands.size() < 3) return;
  // Three inputs or more reach the engine as their placed values; as texts (which its
  // reader takes within its rounding) they take the one pass too.
  ExpectAnswerJudgedSound(operands, region_judge::RegionOperation::kUnion, engine_call::WeldPathTexts(operands, "Weld"),
                          strip, heading + ", from the texts");
  ExpectWeldAsItsFold(operands, answer.path(), heading);
}

void ExpectSliceJudgedSound(const std::string& sentA, const std::string& sentB, double scale,
                            const ExpectedRoute& route, const std::string& heading) {
  NativePathOperation::SliceResult answer;
  {
    const EngineRouteRecording recording;
    PathOperation("", "", {}).Slice(Placed(sentA, scale), Placed(sentB, scale), answer);
    ExpectRoute(recording, route, heading);
  }
  const std::vector<std::string> operands = SliceEngineTexts(sentA, sentB, scale);
  const struct {
    const char* name;
    bool present;
    const NativePathOperation::PathResult& piece;
    region_judge::RegionOperation operation;
  } pieces[] = {
      {"A minus B", answer.has_a_minus_b(), answer.a_minus_b(), region_judge::RegionOperation::kFirstMinusSecond},
      {"B minus A", answer.has_b_minus_a(), answer.b_minus_a(), region_judge::RegionOperation::kSecondMinusFirst},
      {"A and B", answer.has_a_int_b(), answer.a_int_b(), region_judge::RegionOperation::kIntersection},
  };
  for (const auto& p : pieces) {
    const double extent = std::max(p.piece.layer_native_size().width(), p.piece.layer_native_size().height());
    ExpectAnswerJudgedSound(operands, p.operation, p.present ? InGroupFrame(p.piece) : "",
                            SlicePieceStrip(operands, extent), heading + ", " + p.name);
  }
}

class JudgedWeldSliceReported : public ::testing::TestWithParam<ReportedWeldSlice> {};

// Welds in every order of their operands, slices both ways round.
TEST_P(JudgedWeldSliceReported, AnswerIsTheRegionAtEverySizeAndOrder) {
  const ReportedWeldSlice& reported = GetParam();
  std::vector<size_t> order(reported.operands.size());
  std::iota(order.begin(), order.end(), 0);
  for (const double scale : reported.hostScales) {
    std::vector<size_t> each = order;
    do {
      std::vector<std::string> sent;
      for (const size_t i : each) sent.push_back(reported.operands[i]);
      const std::string heading = Describe(reported, scale, each);
      try {
        if (reported.slice) {
          ExpectSliceJudgedSound(sent[0], sent[1], scale, reported.route, heading);
        } else {
          ExpectWeldJudgedSound(sent, scale, reported.route, heading);
        }
      } catch (CommonError* thrown) {
        const std::unique_ptr<CommonError> error(thrown);
        ADD_FAILURE() << heading << ": refused: " << error->message;
      }
    } while (std::next_permutation(each.begin(), each.end()));
  }
  if (!reported.asFound) return;
  for (const bool turned : {false, true}) {
    std::vector<std::string> found = reported.operands;
    if (turned) std::reverse(found.begin(), found.end());
    const region_judge::TableRow row{reported.name + std::string(" as found") + (turned ? ", turned round" : ""),
                                     found};
    const std::vector<PluginOperation> operations =
        reported.slice ? std::vector<PluginOperation>{PluginOperation::kAAndB, PluginOperation::kAMinusB,
                                                      PluginOperation::kBMinusA}
                       : std::vector<PluginOperation>{PluginOperation::kWeld};
    for (const PluginOperation operation : operations) {
      const PluginJudgement judgement = JudgePluginOperation(row, operation, &reported.route);
      EXPECT_TRUE(judgement.passed) << judgement.failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgedWeldSliceReported, ::testing::ValuesIn(ReportedWeldSlices()),
                         [](const ::testing::TestParamInfo<ReportedWeldSlice>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pathops_judged
