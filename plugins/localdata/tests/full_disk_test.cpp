// Every request that writes, on a disk that fills up: for each request and each k, the
// disk is full from the request's k-th disk step until its answer (a write at such a
// step gets half its bytes into the file before the disk refuses the rest, as a real
// full disk does). A refused request must be answered with an error and leave every
// file of the user's folder, the database included, exactly as it was, byte for byte,
// so that nothing of it is read back and nothing fuses onto what comes next. A request
// that needs no more room from its k-th step on runs through, which ends its sweep.
// Folders are left out of the comparison: a raw-file write that fails keeps the folder
// it made, as the raw-file requests are specified to.
//
// The program is the one with test seams; each request is tried for every k in one
// session, as a host would retry it once space is freed, and the user's files are read
// while the program waits for its next request.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "LocalDataSession.h"
#include "StreamingChild.h"
#include "TestSeams.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace localdata_test::full_disk {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUser = 5;
// Ends a sweep that never runs out of steps; no request here has half as many.
constexpr int kStepLimit = 160;
// The database's words for a full disk.
const std::string kDatabaseFull = "database or disk is full";

// Large enough that half of one reaches the file as a visible fragment.
std::string Big(char letter) { return std::string(20000, letter); }

// Base64 of 100,000 letters "c".
std::string EventsOfManyCs() {
  std::string text;
  for (int i = 0; i < 33333; ++i) text += "Y2Nj";
  return text + "Yw==";
}

Envelope Request(void (*fill)(Envelope&)) {
  Envelope envelope;
  fill(envelope);
  return envelope;
}

Envelope PutRaw(const std::string& path, const std::string& name, const std::string& bytes) {
  Envelope envelope;
  auto* put = envelope.mutable_request_put_raw_file();
  put->set_file_path(path);
  put->set_file_name(name);
  put->set_bytes(bytes);
  return envelope;
}

Envelope AppendEvent(const std::string& text) {
  Envelope envelope;
  envelope.mutable_request_append_event_data()->set_base64_event_data(text);
  return envelope;
}

NativeLocalData::PBCanvasImageData Image(uint32_t id, char letter, const std::string& fillName = "") {
  NativeLocalData::PBCanvasImageData image;
  image.set_image_id(id);
  image.set_image_data(Big(letter));
  image.set_image_details("details " + std::to_string(id) + letter);
  image.set_image_preview("preview " + std::to_string(id) + letter);
  if (!fillName.empty()) {
    auto* fill = image.add_bitmap_data();
    fill->set_filename(fillName);
    fill->set_bytes(Big(letter));
  }
  return image;
}

Envelope SetImages(const std::vector<NativeLocalData::PBCanvasImageData>& images, uint32_t timestamp) {
  Envelope envelope;
  auto* request = envelope.mutable_request_set_images_by_ids();
  request->set_canvas_cache_timestamp(timestamp);
  for (const auto& image : images) *request->add_images_data() = image;
  return envelope;
}

NativeLocalData::PBFontFamilyData Family(const std::string& name, char letter) {
  NativeLocalData::PBFontFamilyData family;
  family.set_font_family_name(name);
  family.set_font_family_data(Big(letter));
  family.set_font_family_preview("preview of " + name);
  return family;
}

Envelope SetGlyphFamily(const std::string& name, uint32_t fontId, uint32_t imageId, char letter, uint32_t timestamp) {
  Envelope envelope;
  auto* request = envelope.mutable_request_set_font_family();
  *request->mutable_font_family_data() = Family(name, letter);
  request->set_canvas_cache_timestamp(timestamp);
  auto* font = request->add_font_family_fonts();
  font->set_font_id(fontId);
  font->set_metrics(Big(letter));
  font->set_all_characters("characters " + std::string(1, letter));
  *font->add_images() = Image(imageId, letter);
  return envelope;
}

Envelope SetOTFFamily(const std::string& name, uint32_t fontId, char letter, uint32_t timestamp) {
  Envelope envelope;
  auto* request = envelope.mutable_request_set_font_family_otf();
  *request->mutable_font_family_data() = Family(name, letter);
  request->set_canvas_cache_timestamp(timestamp);
  auto* font = request->add_font_family_fonts();
  font->set_font_id(fontId);
  font->set_otf_file_data(Big(letter));
  font->set_metrics("metrics " + std::string(1, letter));
  font->set_all_characters("characters " + std::string(1, letter));
  return envelope;
}

// The store every sweep starts from: something of every kind a write request changes.
std::vector<Envelope> BaselineRequests() {
  Envelope session;
  session.mutable_request_set_session_data()->set_session_data(Big('s'));
  Envelope pens;
  pens.mutable_request_set_pens()->set_pens_data(Big('p'));
  Envelope profile;
  profile.mutable_request_set_profile_by_id()->set_profile_id(7);
  profile.mutable_request_set_profile_by_id()->set_profile_data(Big('r'));
  Envelope material;
  material.mutable_request_set_material_settings()->set_machine_serial("M1");
  material.mutable_request_set_material_settings()->set_material_settings_data(Big('m'));
  Envelope tags;
  tags.mutable_request_set_tags_by_type()->set_tag_type("kind");
  tags.mutable_request_set_tags_by_type()->set_tag_data(Big('t'));
  Envelope metrics;
  metrics.mutable_request_set_font_metrics_by_id()->set_font_id(11);
  metrics.mutable_request_set_font_metrics_by_id()->set_font_metric_data(Big('f'));
  return {PutRaw("Notes", "today.txt", "old notes"),
          session,
          pens,
          profile,
          material,
          tags,
          AppendEvent("YWI="),
          SetCanvasRequest(1, CanvasJson(1, 1, 20000)),
          SetCanvasRequest(2, CanvasJson(2, 1, 20000)),
          SetImages({Image(3, 'a', "f1")}, 0),
          SetImages({Image(4, 'b')}, 77),
          SetGlyphFamily("Family A", 10, 20, 'g', 0),
          SetOTFFamily("Family B", 11, 'o', 77),
          metrics};
}

// What a refusal of the request leaves.
enum class Refused {
  AsItWas,          // every file as it was
  NeedsNoRoom,      // never refused: deletions alone, which a full disk lets through
  RetriedRebuilds,  // a rebuild throws the database away first; its retry registers
                    // everything on disk again
};

struct FullDiskCase {
  const char* name;
  Envelope request;
  Refused refused = Refused::AsItWas;
};

// clang-format off
const std::vector<FullDiskCase>& DocumentCases() {
  static const std::vector<FullDiskCase> cases = [] {
    Envelope loggedIn; loggedIn.mutable_request_set_logged_in_user_data()->set_logged_in_user_data(Big('L'));
    Envelope session; session.mutable_request_set_session_data()->set_session_data(Big('S'));
    Envelope pens; pens.mutable_request_set_pens()->set_pens_data(Big('P'));
    Envelope pensV2; pensV2.mutable_request_set_pens_v2()->set_pens_data(Big('V'));
    Envelope profile; profile.mutable_request_set_profile_by_id()->set_profile_id(7);
    profile.mutable_request_set_profile_by_id()->set_profile_data(Big('R'));
    Envelope preferences; preferences.mutable_request_set_user_preferences()->set_user_preferences_data(Big('U'));
    Envelope settings; settings.mutable_request_set_user_settings()->set_user_settings_data(Big('E'));
    Envelope filters; filters.mutable_request_set_pattern_search_filters()->set_pattern_search_filter_data(Big('F'));
    Envelope sizes; sizes.mutable_request_set_material_sizes()->set_material_sizes_data(Big('Z'));
    Envelope material; material.mutable_request_set_material_settings()->set_machine_serial("M1");
    material.mutable_request_set_material_settings()->set_material_settings_data(Big('M'));
    Envelope calibration; auto* c = calibration.mutable_request_set_calibration_material_settings();
    c->set_machine_serial("M1"); c->set_tool_type("blade"); c->set_calibration_material_settings_data(Big('C'));
    Envelope pressure; pressure.mutable_request_set_machine_pressure_settings()->set_machine_serial("M2");
    pressure.mutable_request_set_machine_pressure_settings()->set_machine_pressure_settings_data(Big('Q'));
    Envelope tags; tags.mutable_request_set_tags_by_type()->set_tag_type("kind");
    tags.mutable_request_set_tags_by_type()->set_tag_data(Big('T'));
    Envelope families; families.mutable_request_set_machine_families()->set_machine_families_data(Big('Y'));
    Envelope countries; countries.mutable_request_set_countries()->set_countries_data(Big('K'));
    return std::vector<FullDiskCase>{
        {"put raw file, replaced", PutRaw("Notes", "today.txt", Big('N'))},
        {"put raw file, new folders", PutRaw("Drafts/2024", "new.txt", Big('D'))},
        {"append event data", AppendEvent(EventsOfManyCs())},
        {"delete event data", Request([](Envelope& e) { e.mutable_request_delete_event_data(); }), Refused::NeedsNoRoom},
        {"set session data", session},         {"set logged-in user data", loggedIn},
        {"set pens", pens},                    {"set pens v2", pensV2},
        {"set profile", profile},              {"set user preferences", preferences},
        {"set user settings", settings},       {"set pattern search filters", filters},
        {"set material sizes", sizes},         {"set material settings", material},
        {"set calibration settings", calibration}, {"set pressure settings", pressure},
        {"set tags", tags},                    {"set machine families", families},
        {"set countries", countries},
        {"delete user info", Request([](Envelope& e) { e.mutable_request_delete_user_info(); }), Refused::NeedsNoRoom},
    };
  }();
  return cases;
}

const std::vector<FullDiskCase>& CanvasCases() {
  static const std::vector<FullDiskCase> cases = [] {
    Envelope deleteOne; deleteOne.mutable_request_delete_canvases_by_ids()->add_canvas_ids(2);
    Envelope links; auto* link = links.mutable_request_set_canvas_entity_ids()->add_entity_id_to_canvas_data();
    link->set_canvas_id(1); link->add_entity_ids(500); link->add_entity_ids(501);
    Envelope commit; commit.mutable_request_commit_by_timestamp()->set_timestamp(77);
    Envelope noId = SetCanvasRequest(0, CanvasJson(0, 2, 20000));
    return std::vector<FullDiskCase>{
        {"set canvas, new", SetCanvasRequest(3, CanvasJson(3, 2, 20000))},
        {"set canvas, replaced", SetCanvasRequest(1, CanvasJson(1, 2, 20000))},
        {"set canvas without id", noId},
        {"delete a canvas", deleteOne},
        {"delete every canvas", Request([](Envelope& e) { e.mutable_request_delete_canvases_by_ids(); })},
        {"set canvas entity ids", links},
        {"commit by timestamp", commit},
        {"clear canvas cache", Request([](Envelope& e) { e.mutable_request_clear_canvas_cache(); })},
        {"refresh database", Request([](Envelope& e) { e.mutable_request_refresh_database(); }), Refused::RetriedRebuilds},
    };
  }();
  return cases;
}

const std::vector<FullDiskCase>& ImageAndFontCases() {
  static const std::vector<FullDiskCase> cases = [] {
    Envelope deleteImage; deleteImage.mutable_request_delete_images_by_ids()->add_image_ids(3);
    Envelope entity; auto* linked = entity.mutable_request_set_entity_id_by_image_id()->add_images_data();
    linked->set_image_id(3); linked->set_entity_id(99);
    Envelope pattern; auto* flag = pattern.mutable_request_update_image_is_pattern()->add_images_data();
    flag->set_image_id(3); flag->set_is_pattern(true);
    Envelope metrics; metrics.mutable_request_set_font_metrics_by_id()->set_font_id(11);
    metrics.mutable_request_set_font_metrics_by_id()->set_font_metric_data(Big('X'));
    Envelope characters; characters.mutable_request_set_font_chars_by_id()->set_font_id(12);
    characters.mutable_request_set_font_chars_by_id()->set_font_chars_data(Big('W'));
    Envelope deleteFamily; deleteFamily.mutable_request_delete_fonts_by_families()->add_font_families_names("Family A");
    Envelope linkFamily; auto* familyLink = linkFamily.mutable_request_link_family_to_font_id()->add_font_family_ids();
    familyLink->set_font_family_name("Family B"); familyLink->add_font_ids(10);
    return std::vector<FullDiskCase>{
        {"set images, new", SetImages({Image(5, 'c', "f2"), Image(6, 'd')}, 0)},
        {"set images, replaced", SetImages({Image(3, 'e', "f1")}, 0)},
        {"delete an image", deleteImage},
        {"set entity id by image id", entity},
        {"update image is pattern", pattern},
        {"set font metrics", metrics},
        {"set font characters", characters},
        {"set font family, new", SetGlyphFamily("Family C", 12, 21, 'h', 0)},
        {"set font family, replaced", SetGlyphFamily("Family A", 10, 20, 'i', 0)},
        {"set OTF font family", SetOTFFamily("Family B", 11, 'j', 0)},
        {"delete a font family", deleteFamily},
        {"link a family to a font", linkFamily},
    };
  }();
  return cases;
}
// clang-format on

// Every file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  }
  return files;
}

// What differs between two listings, for the failure message.
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::ostringstream text;
  for (const auto& [path, bytes] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      text << "\n  gone: " << path;
    } else if (found->second != bytes) {
      text << "\n  changed: " << path << " (" << bytes.size() << " bytes before, " << found->second.size() << " after)";
    }
  }
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) text << "\n  new: " << path << " (" << bytes.size() << " bytes)";
  }
  return text.str();
}

// The steps the disk refused in the request after the program's `answers`-th answer, as
// its standard error tells them.
std::vector<std::string> RefusedSteps(const std::string& errorText, size_t answers) {
  static const std::regex kFullLine(R"(disk step [0-9]+: (.+): full \(([0-9]+) answers written\))");
  std::vector<std::string> steps;
  std::istringstream err(errorText);
  for (std::string line; std::getline(err, line);) {
    std::smatch parts;
    if (!std::regex_match(line, parts, kFullLine)) {
      ADD_FAILURE() << "standard error: " << line;
    } else if (std::stoul(parts[2]) == answers) {
      steps.push_back(parts[1]);
    }
  }
  return steps;
}

Envelope Receive(StreamingChild& child) {
  const std::optional<std::string> frame = child.ReceiveFrame();
  Envelope envelope;
  if (!frame || !envelope.ParseFromString(*frame)) ADD_FAILURE() << "no answer from the program";
  return envelope;
}

// Tries `request` with the disk full from its first step, its second, ... until it runs
// through; every refusal must leave the user's files as `before`.
void Sweep(const Sandbox& sandbox, const FullDiskCase& fullDiskCase) {
  SCOPED_TRACE(fullDiskCase.name);
  // The k-th try is the request after the program's k-th answer; its disk fills at its
  // k-th step.
  std::string faults;
  for (int k = 1; k <= kStepLimit; ++k) {
    faults += (k > 1 ? "," : "") + std::to_string(k) + "." + std::to_string(k) + ":full";
  }
  const std::string errorPath = sandbox.root() + "/err.txt";
  StreamingChild child(testkit::ProgramPath("BrivexPluginLocalDataWithSeams"), {{kDiskFaultVariable, faults}},
                       errorPath);
  child.SendFrame(StartRequest(sandbox.appData(), kUser, kSharedKey).SerializeAsString());
  ASSERT_TRUE(Receive(child).has_response_start_interaction());
  const std::string userFolder = sandbox.userFolder(kUser);
  const std::map<std::string, std::string> before = FilesOf(userFolder);

  bool ranThrough = false;
  for (int k = 1; k <= kStepLimit && !ranThrough; ++k) {
    child.SendFrame(fullDiskCase.request.SerializeAsString());
    const Envelope answer = Receive(child);
    const std::vector<std::string> refused = RefusedSteps(ReadFile(errorPath), static_cast<size_t>(k));
    if (refused.empty()) {
      EXPECT_FALSE(answer.has_response_error())
          << "with room from step " << k << ": " << answer.response_error().error();
      EXPECT_EQ(k > 1, fullDiskCase.refused != Refused::NeedsNoRoom) << "the first try ran through";
      ranThrough = true;
      continue;
    }
    SCOPED_TRACE("the disk full from step " + std::to_string(k) + ", first refusing " + refused.front());
    ASSERT_TRUE(answer.has_response_error()) << "a refused write was answered as done";
    const NativeLocalData::ResponseError& error = answer.response_error();
    // A file step's refusal carries its errno; the database's carries its own words,
    // within the store's message where the store wraps it.
    EXPECT_TRUE(error.error_num() == ENOSPC || error.error().find(kDatabaseFull) != std::string::npos)
        << error.error() << " (" << error.error_num() << ")";
    if (fullDiskCase.refused == Refused::AsItWas) {
      const std::map<std::string, std::string> after = FilesOf(userFolder);
      EXPECT_TRUE(after == before) << "the refused request left:" << Differences(before, after);
    }
  }
  EXPECT_TRUE(ranThrough) << "the request never ran out of steps";
  if (fullDiskCase.refused == Refused::RetriedRebuilds) {
    Envelope list;
    list.mutable_request_get_all_canvas_ids();
    child.SendFrame(list.SerializeAsString());
    const Envelope listed = Receive(child);
    const auto& ids = listed.response_get_all_canvas_ids().canvas_ids();
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), (std::vector<int64_t>{1, 2}));
  }
  child.SendFrame(StopRequest().SerializeAsString());
  EXPECT_EQ(Receive(child).request_id(), "stop");
  EXPECT_TRUE(Receive(child).has_response_start_interaction());
  EXPECT_EQ(child.WaitForExit(), 0);
}

struct CaseGroup {
  const char* name;
  const std::vector<FullDiskCase>& (*cases)();
};
void PrintTo(const CaseGroup& group, std::ostream* out) { *out << group.name; }
const CaseGroup kGroups[] = {
    {"documents_and_raw_files", DocumentCases},
    {"canvases", CanvasCases},
    {"images_and_fonts", ImageAndFontCases},
};

class LocalDataFullDisk : public ::testing::TestWithParam<CaseGroup> {};

TEST_P(LocalDataFullDisk, ARefusedWriteLeavesEveryFileAsItWas) {
  Sandbox sandbox;
  const std::string baseline = sandbox.root() + "/Baseline";
  const Session built = RunSession(sandbox, kUser, BaselineRequests());
  for (const Envelope& reply : built.replies)
    ASSERT_FALSE(reply.has_response_error()) << reply.response_error().error();
  fs::rename(sandbox.appData(), baseline);
  for (const FullDiskCase& fullDiskCase : GetParam().cases()) {
    fs::remove_all(sandbox.appData());
    fs::copy(baseline, sandbox.appData(), fs::copy_options::recursive);
    Sweep(sandbox, fullDiskCase);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWriteRequest, LocalDataFullDisk, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's own view of the case the store once failed: an append refused on a full
// disk, then space freed. The events read back as they were before it, and the next
// append follows them directly.
TEST(LocalDataFullDisk, ARefusedEventAppendLeavesNoFragmentToFuseOnto) {
  Sandbox sandbox;
  Envelope get;
  get.mutable_request_get_event_data();
  // Answers: 1 the start, 2 the first append; the disk is full through the second.
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("BrivexPluginLocalDataWithSeams");
  run.environment[kDiskFaultVariable] = "2.1:full";
  for (const Envelope& request : {StartRequest(sandbox.appData(), kUser, kSharedKey), AppendEvent("YWI="),
                                  AppendEvent(EventsOfManyCs()), get, AppendEvent("ZA=="), get, StopRequest()}) {
    run.input += testkit::Frame(request.SerializeAsString());
  }
  const testkit::ProgramResult result = testkit::RunProgram(run);
  EXPECT_TRUE(
      std::regex_match(result.err, std::regex(R"(disk step [0-9]+: append file: full \(2 answers written\)\n)")))
      << result.err;
  const auto frames = testkit::Unframe(result.out);
  ASSERT_TRUE(frames && frames->size() == 8u);
  std::vector<Envelope> answers(frames->size());
  for (size_t i = 0; i < frames->size(); ++i) ASSERT_TRUE(answers[i].ParseFromString((*frames)[i]));
  EXPECT_FALSE(answers[1].has_response_error());
  EXPECT_EQ(answers[2].response_error().error(), "Unable to append to file");
  EXPECT_EQ(answers[2].response_error().error_num(), ENOSPC);
  // Compared whole, printed by their first characters: a fragment is long.
  const std::string afterRefusal = answers[3].response_get_event_data().base64_event_data();
  EXPECT_TRUE(afterRefusal == "YWI=") << afterRefusal.size() << " characters: " << afterRefusal.substr(0, 16) << "...";
  EXPECT_FALSE(answers[4].has_response_error());
  const std::string afterNext = answers[5].response_get_event_data().base64_event_data();
  EXPECT_TRUE(afterNext == "YWI=ZA==") << afterNext.size() << " characters: " << afterNext.substr(0, 16) << "...";
}

}  // namespace
}  // namespace localdata_test::full_disk
