// The image and font stores and the database rebuild, through real sessions: rows and
// files change together or not at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "LocalDataSession.h"

namespace localdata_test {
namespace {

// The data and details texts are built from the id, so a test can tell whose content came back:
// Image(1) carries "data 1" and "details 1". The preview text is the same for all ids.
NativeLocalData::PBCanvasImageData Image(uint32_t id, const std::string& fillName = "") {
  NativeLocalData::PBCanvasImageData image;
  image.set_image_id(id);
  image.set_image_data("data " + std::to_string(id));
  image.set_image_details("details " + std::to_string(id));
  image.set_image_preview("preview");
  // An empty name adds no fill entry at all, rather than one without a name; Image(2) thus stands
  // for an image that has no fills.
  if (!fillName.empty()) {
    auto* fill = image.add_bitmap_data();
    fill->set_filename(fillName);
    fill->set_bytes("fill");
  }
  return image;
}

Envelope SetImages(std::vector<NativeLocalData::PBCanvasImageData> images, uint32_t timestamp = 0) {
  Envelope envelope;
  auto* request = envelope.mutable_request_set_images_by_ids();
  request->set_canvas_cache_timestamp(timestamp);
  for (const auto& image : images) *request->add_images_data() = image;
  return envelope;
}

// The ids go into the request in the order given; the store test below expects the images back in
// that order.
Envelope GetImages(std::vector<uint32_t> ids) {
  Envelope envelope;
  auto* request = envelope.mutable_request_get_images_by_ids();
  for (const uint32_t id : ids) request->add_image_ids(id);
  return envelope;
}

Envelope AllImageIds(bool fonts, bool patterns) {
  Envelope envelope;
  envelope.mutable_request_get_all_image_ids()->set_include_font_images(fonts);
  envelope.mutable_request_get_all_image_ids()->set_include_only_pattern_images(patterns);
  return envelope;
}

// Sorting keeps the checks independent of the order in which the store lists ids. A reply of
// another kind, such as an error, also yields an empty list here, because protobuf hands out the
// default message for a field that is not set.
std::vector<uint32_t> SortedImageIds(const Envelope& reply) {
  const auto& ids = reply.response_get_all_image_ids().image_ids();
  std::vector<uint32_t> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// All ten requests run in one session, and the reply at an index belongs to the request at the
// same index of the list.
TEST(LocalDataImages, StoreReadFlagAndDelete) {
  Sandbox sandbox;
  Envelope pattern;
  auto* flag = pattern.mutable_request_update_image_is_pattern()->add_images_data();
  flag->set_image_id(2);
  flag->set_is_pattern(true);
  Envelope entity;
  auto* linked = entity.mutable_request_set_entity_id_by_image_id()->add_images_data();
  linked->set_image_id(1);
  linked->set_entity_id(99);
  Envelope fill;
  // The sum is 4294967297, whose low 32 bits are 1. The fill id matches the file name that
  // Image(1, "f1") was stored with, so reply 5 must hold that fill.
  fill.mutable_request_get_bitmap_fill_by_id()->set_image_id((int64_t{1} << 32) + 1);  // cut to image 1
  fill.mutable_request_get_bitmap_fill_by_id()->set_fill_id("f1");
  Envelope noFills;
  // The same fill name asked of image 2, which was stored without fills, must give an empty bitmap
  // and not the fill of image 1.
  noFills.mutable_request_get_bitmap_fill_by_id()->set_image_id(2);
  noFills.mutable_request_get_bitmap_fill_by_id()->set_fill_id("f1");
  Envelope remove;
  remove.mutable_request_delete_images_by_ids()->add_image_ids(1);

  // The order matters: flag and link need the stored rows, the reads must see both changes, and
  // the pattern and fill requests must come before image 1 is deleted. Image 3 is never stored.
  const Session session =
      RunSession(sandbox, 5,
                 {SetImages({Image(1, "f1"), Image(2)}), pattern, entity, GetImages({1, 2}), AllImageIds(false, true),
                  fill, noFills, GetImages({3}), remove, AllImageIds(false, false)});
  // This has to be an ASSERT: with fewer replies, the indexing below would run past the end.
  ASSERT_EQ(session.replies.size(), 10u);
  const auto& images = session.replies[3].response_get_image_by_ids().images_data();
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(images[0].image_data(), "data 1");
  EXPECT_EQ(images[0].image_details(), "details 1");
  EXPECT_EQ(images[0].entity_id(), 99u);
  EXPECT_EQ(images[0].image_preview_url(), sandbox.userFolder(5) + "/Images/1/Preview.png");
  ASSERT_EQ(images[0].bitmap_data_size(), 1);
  EXPECT_EQ(images[0].bitmap_data(0).filename(), "f1");
  EXPECT_EQ(images[0].bitmap_data(0).bytes(), "fill");
  EXPECT_TRUE(images[1].is_pattern());
  EXPECT_EQ(SortedImageIds(session.replies[4]), std::vector<uint32_t>{2});
  // This request returns the fill as base64 text, while the image request above returns it raw.
  // The four bytes of "fill" become eight characters, two of them padding.
  EXPECT_EQ(session.replies[5].response_get_bitmap_fill_by_id().bitmap(), "ZmlsbA==");
  EXPECT_EQ(session.replies[6].response_get_bitmap_fill_by_id().bitmap(), "");
  EXPECT_EQ(session.replies[7].response_error().error(), "Invalid image id given: 3");
  EXPECT_EQ(SortedImageIds(session.replies[9]), std::vector<uint32_t>{2});
  // Deleting must remove the image's folder as well as its row.
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5) + "/Images/1"));
}

// Image 1 is valid and comes first, but the fill name of image 2 points out of its folder. The
// whole request must fail, so image 1 may not remain either.
TEST(LocalDataImages, AFailedStoreLeavesNeitherRowsNorFiles) {
  Sandbox sandbox;
  const Session session =
      RunSession(sandbox, 5, {SetImages({Image(1), Image(2, "../escape")}), AllImageIds(true, false), GetImages({1})});
  ASSERT_EQ(session.replies.size(), 3u);
  EXPECT_TRUE(session.replies[0].has_response_error());
  EXPECT_TRUE(SortedImageIds(session.replies[1]).empty());
  EXPECT_EQ(session.replies[2].response_error().error(), "Invalid image id given: 1");
  // This user had no images before, so even the parent folder must be gone after the failed store.
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5) + "/Images"));
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5) + "/.Staging"));
}

TEST(LocalDataFonts, FamiliesWithGlyphAndOTFFonts) {
  Sandbox sandbox;
  Envelope glyphs;
  auto* setFamily = glyphs.mutable_request_set_font_family();
  setFamily->mutable_font_family_data()->set_font_family_name("Serif");
  setFamily->mutable_font_family_data()->set_font_family_data("serif data");
  auto* font = setFamily->add_font_family_fonts();
  font->set_font_id(10);
  font->set_metrics("metrics 10");
  *font->add_images() = Image(500);
  Envelope otf;
  auto* setOtf = otf.mutable_request_set_font_family_otf();
  // The timestamp is what sets Mono apart from Serif, which is stored without one: the later
  // family list, asked without the canvas cache, must leave Mono out.
  setOtf->set_canvas_cache_timestamp(7);
  setOtf->mutable_font_family_data()->set_font_family_name("Mono");
  auto* otfFont = setOtf->add_font_family_fonts();
  otfFont->set_font_id(20);
  otfFont->set_otf_file_data("OTTO");
  Envelope paths;
  // Mono is named twice, yet the reply must hold two entries, not three.
  for (const char* name : {"Mono", "Serif", "Mono"})
    paths.mutable_request_get_otf_font_file_paths()->add_font_family_names(name);
  Envelope metrics;
  metrics.mutable_request_get_font_metrics_by_id()->set_font_id(10);
  Envelope families;
  families.mutable_request_get_all_font_families()->set_include_canvas_cache(false);
  Envelope link;
  auto* linkData = link.mutable_request_link_family_to_font_id()->add_font_family_ids();
  linkData->set_font_family_name("Serif");
  // No font 404 is stored, so the link must be refused; the session then carries on with the
  // delete.
  linkData->add_font_ids(404);
  Envelope remove;
  remove.mutable_request_delete_fonts_by_families()->add_font_families_names("Serif");

  const Session session = RunSession(sandbox, 5,
                                     {glyphs, otf, paths, metrics, families, AllImageIds(true, false),
                                      AllImageIds(false, false), link, remove, AllImageIds(true, false), metrics});
  ASSERT_EQ(session.replies.size(), 11u);
  for (size_t i : {0, 1})
    ASSERT_FALSE(session.replies[i].has_response_error()) << session.replies[i].response_error().error();
  const auto& filePaths = session.replies[2].response_get_otf_font_file_paths().font_file_paths();
  ASSERT_EQ(filePaths.size(), 2);
  EXPECT_EQ(filePaths[0].font_family_name(), "Mono");
  ASSERT_EQ(filePaths[0].font_id_paths_size(), 1);
  EXPECT_EQ(ReadFile(filePaths[0].font_id_paths(0)), "OTTO");
  EXPECT_EQ(filePaths[1].font_family_name(), "Serif");
  // Serif has a glyph font but no OTF file, so it keeps its entry with an empty path list.
  EXPECT_EQ(filePaths[1].font_id_paths_size(), 0);
  EXPECT_EQ(session.replies[3].response_get_font_metrics_by_id().font_metric_data(), "metrics 10");
  // Mono is still held by the canvas cache.
  const auto& listed = session.replies[4].response_get_all_font_families().all_font_families_data();
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].font_family_name(), "Serif");
  EXPECT_EQ(listed[0].font_family_data(), "serif data");
  // Image 500 came in with font 10, so it is listed when font images are asked for and left out in
  // the next reply.
  EXPECT_EQ(SortedImageIds(session.replies[5]), std::vector<uint32_t>{500});
  EXPECT_TRUE(SortedImageIds(session.replies[6]).empty());
  EXPECT_EQ(session.replies[7].response_error().error(), "Font with ID 404 was not found.");
  EXPECT_TRUE(SortedImageIds(session.replies[9]).empty());
  // The same request gave "metrics 10" before the family was deleted.
  EXPECT_EQ(session.replies[10].response_get_font_metrics_by_id().font_metric_data(), "");
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5) + "/Fonts/Families/Serif"));
  EXPECT_TRUE(std::filesystem::exists(sandbox.userFolder(5) + "/Fonts/Families/Mono"));
}

TEST(LocalDataRebuild, RebuildMakesANewKeyAndRegistersWhatIsOnDisk) {
  Sandbox sandbox;
  Envelope canvas;
  canvas.mutable_request_set_canvas_data()->mutable_canvas_data()->set_canvas_json("kept");
  Envelope settings;
  settings.mutable_request_set_user_settings()->set_user_settings_data("settings");
  ASSERT_EQ(RunSession(sandbox, 5, {canvas, SetImages({Image(8)}), settings}).raw.exitStatus, 0);
  // The key must be read before the next session starts, since the rebuild replaces it.
  const std::string oldKey = ReadUserPacket(sandbox.userFolder(5)).user_key();

  Envelope allCanvases;
  allCanvases.mutable_request_get_all_canvas_ids();
  Envelope getSettings;
  getSettings.mutable_request_get_user_settings();
  // The last argument asks for the rebuild as part of the start, so the requests after it already
  // see the new database.
  const SessionResult rebuilt = RunRequests({StartRequest(sandbox.appData(), 5, kSharedKey, "", true), allCanvases,
                                             AllImageIds(false, false), getSettings, StopRequest()});
  // Five requests give six answers, because the start response is sent once more after the stop
  // reply. Index 0 is the start itself, so the canvas list is at 1.
  ASSERT_EQ(rebuilt.answers.size(), 6u);
  ASSERT_TRUE(rebuilt.answers[0].has_response_start_interaction()) << rebuilt.answers[0].response_error().error();
  // No request stores the canvas again after the rebuild; its row can come only from the folder
  // left on disk.
  EXPECT_EQ(rebuilt.answers[1].response_get_all_canvas_ids().canvas_ids_size(), 1);
  EXPECT_EQ(SortedImageIds(rebuilt.answers[2]), std::vector<uint32_t>{8});
  // The session documents went with the old key's folder.
  EXPECT_EQ(rebuilt.answers[3].response_get_user_settings().user_settings_data(), "");
  EXPECT_NE(ReadUserPacket(sandbox.userFolder(5)).user_key(), oldKey);
}

}  // namespace
}  // namespace localdata_test
