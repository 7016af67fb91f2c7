// Which store operation serves which request member, and which response member
// carries its answer (requests 86 to 106 are answered one number below, 84 on 107).
#include <vector>

#include "LocalDataInteraction.h"
#include "PathChecks.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

using Envelope = NativeLocalData::PBLocalDataInteractionMessage;

// Overload for scalar fields such as numeric ids. The elements are copied, so the store works on a
// vector of its own and not on memory inside the envelope.
template <typename Element>
std::vector<Element> ToVector(const google::protobuf::RepeatedField<Element>& field) {
  return std::vector<Element>(field.begin(), field.end());
}

// Overload for strings and messages, which protobuf keeps in a different container. Its iterators
// yield the elements and not pointers to them, so the same range constructor makes deep copies.
template <typename Element>
std::vector<Element> ToVector(const google::protobuf::RepeatedPtrField<Element>& field) {
  return std::vector<Element>(field.begin(), field.end());
}

// The reverse of ToVector, for both kinds of repeated field, since Add() returns a pointer to the
// new element in either. It appends without clearing, so the target must start empty for the
// answer to equal `elements`. An empty vector still leaves the response member set, because the
// caller's mutable_ call has selected it.
template <typename Element, typename Repeated>
void Fill(Repeated* target, const std::vector<Element>& elements) {
  // Reserve takes an int, hence the cast. It only allocates room up front and does not change the
  // field's size.
  target->Reserve(static_cast<int>(elements.size()));
  for (const Element& element : elements) *target->Add() = element;
}

}  // namespace

// Runs the one store operation that the request case names and writes the answer into the same
// envelope, next to the request. Returns false only for the stop request and true once a response
// member is set. Nothing is caught here, so an error from a path check or from the store goes to
// the caller. A new request needs a case that selects its response member, even when there is
// nothing to return.
bool DispatchRequest(LocalDataUtil& store, Envelope& envelope) {
  const LocalDataUtil::DirectoryPathType userRelative = LocalDataUtil::UserRelative;
  switch (envelope.request_case()) {
    // Leaves at once: the store is not called and no response member is set, so the caller must
    // not expect an answer in the envelope.
    case Envelope::kRequestStopInteraction: return false;
    // A file that is missing or cannot be read gives empty bytes, not an error, so the host cannot
    // tell it from an empty file. Only a refused folder or file name throws.
    case Envelope::kRequestGetRawFile: {
      const auto& request = envelope.request_get_raw_file();
      envelope.mutable_response_get_raw_file()->set_bytes(
          store.GetRawFileWithDirectoryCheck(request.file_path(), request.file_name(), userRelative));
      break;
    }
    case Envelope::kRequestPutRawFile: {
      const auto& request = envelope.request_put_raw_file();
      // The host's raw files share the user folder with the store's own, which a put
      // must never replace.
      path_checks::RequireNotStoreOwned(PathUtil::CombinePath(request.file_path(), request.file_name()),
                                        "raw file path");
      // Checks the folder and the name again, now separately, which also refuses a name that is
      // empty or ends in "/". It creates the folder when it is missing.
      store.PutRawFileWithDirectoryCheck(request.file_path(), request.file_name(), request.bytes(), userRelative);
      // The mutable_ call alone marks the empty response as present, and that is the whole
      // acknowledgement of a write. It comes after the store call here and in the other setters,
      // so a write that throws leaves no success answer behind.
      envelope.mutable_response_put_raw_file();
      break;
    }
    case Envelope::kRequestGetSessionData:
      // The left side is evaluated first under C++17, so the response member is already selected
      // when the store is read. If the getter throws, an empty response remains in the envelope;
      // the exception, not the missing member, is the sign of failure.
      envelope.mutable_response_get_session_data()->set_session_data(store.GetSessionData());
      break;
    case Envelope::kRequestSetSessionData:
      store.SetSessionData(envelope.request_set_session_data().session_data());
      envelope.mutable_response_set_session_data();
      break;
    case Envelope::kRequestGetLoggedInUserData:
      envelope.mutable_response_get_logged_in_user_data()->set_logged_in_user_data(store.GetLoggedInUserData());
      break;
    case Envelope::kRequestSetLoggedInUserData:
      store.SetLoggedInUserData(envelope.request_set_logged_in_user_data().logged_in_user_data());
      envelope.mutable_response_set_logged_in_user_data();
      break;
    case Envelope::kRequestGetAllCanvasIds:
      // With no canvases the response is still set and carries an empty list.
      Fill(envelope.mutable_response_get_all_canvas_ids()->mutable_canvas_ids(), store.GetAllCanvasIDs());
      break;
    case Envelope::kRequestGetCanvasData:
      // The order in which the two arguments are evaluated is unspecified. Either order works only
      // as long as selecting a response member leaves the request member intact.
      Fill(envelope.mutable_response_get_canvas_data()->mutable_canvases(),
           store.GetCanvasData(ToVector(envelope.request_get_canvas_data().canvas_ids())));
      break;
    case Envelope::kRequestSetCanvasData: {
      // The id in the answer is the one the store returns, not one read back from the request, so
      // the host should take the canvas id from the response.
      const int32_t id = store.SetCanvasData(envelope.request_set_canvas_data().canvas_data());
      envelope.mutable_response_set_canvas_data()->set_canvas_id(id);
      break;
    }
    case Envelope::kRequestDeleteCanvasesByIds:
      // The whole list goes to the store in one call, and the answer does not say which ids were
      // found.
      store.DeleteCanvasesByIDs(ToVector(envelope.request_delete_canvases_by_ids().canvas_ids()));
      envelope.mutable_response_delete_canvases_by_ids();
      break;
    case Envelope::kRequestGetPens: envelope.mutable_response_get_pens()->set_pens_data(store.GetPensData()); break;
    case Envelope::kRequestSetPens:
      store.SetPensData(envelope.request_set_pens().pens_data());
      envelope.mutable_response_set_pens();
      break;
    // The V2 pens have their own getter and setter in the store; take care not to cross them with
    // the first pair, as both use a field called pens_data.
    case Envelope::kRequestGetPensV2:
      envelope.mutable_response_get_pens_v2()->set_pens_data(store.GetPensV2Data());
      break;
    case Envelope::kRequestSetPensV2:
      store.SetPensV2Data(envelope.request_set_pens_v2().pens_data());
      envelope.mutable_response_set_pens_v2();
      break;
    case Envelope::kRequestGetProfileById:
      // The profile id is read from the request after the response member has been selected, so
      // the two must not share one oneof, where setting one member clears the other.
      envelope.mutable_response_get_profile_by_id()->set_profile_data(
          store.GetProfileByID(envelope.request_get_profile_by_id().profile_id()));
      break;
    case Envelope::kRequestSetProfileById: {
      const auto& request = envelope.request_set_profile_by_id();
      // Id and data travel as separate fields, and the id passed here is the key that the get
      // request must repeat.
      store.SetProfileByID(request.profile_id(), request.profile_data());
      envelope.mutable_response_set_profile_by_id();
      break;
    }
    case Envelope::kRequestGetUserPreferences:
      envelope.mutable_response_get_user_preferences()->set_user_preferences_data(store.GetUserPreferences());
      break;
    case Envelope::kRequestSetUserPreferences:
      store.SetUserPreferences(envelope.request_set_user_preferences().user_preferences_data());
      envelope.mutable_response_set_user_preferences();
      break;
    case Envelope::kRequestGetUserSettings:
      envelope.mutable_response_get_user_settings()->set_user_settings_data(store.GetUserSettings());
      break;
    case Envelope::kRequestSetUserSettings:
      store.SetUserSettings(envelope.request_set_user_settings().user_settings_data());
      envelope.mutable_response_set_user_settings();
      break;
    case Envelope::kRequestGetPatternSearchFilters:
      envelope.mutable_response_get_pattern_search_filters()->set_pattern_search_filter_data(
          store.GetPatternSearchFiltersData());
      break;
    case Envelope::kRequestSetPatternSearchFilters:
      store.SetPatternSearchFiltersData(envelope.request_set_pattern_search_filters().pattern_search_filter_data());
      envelope.mutable_response_set_pattern_search_filters();
      break;
    case Envelope::kRequestGetMaterialSizes:
      envelope.mutable_response_get_material_sizes()->set_material_sizes_data(store.GetMaterialSizes());
      break;
    case Envelope::kRequestSetMaterialSizes:
      store.SetMaterialSizes(envelope.request_set_material_sizes().material_sizes_data());
      envelope.mutable_response_set_material_sizes();
      break;
    case Envelope::kRequestGetMaterialSettings:
      // Settings are kept per machine: the serial from the request selects them, and the set
      // request below passes the same key.
      envelope.mutable_response_get_material_settings()->set_material_settings_data(
          store.GetMaterialSettings(envelope.request_get_material_settings().machine_serial()));
      break;
    case Envelope::kRequestSetMaterialSettings: {
      const auto& request = envelope.request_set_material_settings();
      store.SetMaterialSettings(request.machine_serial(), request.material_settings_data());
      envelope.mutable_response_set_material_settings();
      break;
    }
    case Envelope::kRequestGetCalibrationMaterialSettings: {
      const auto& request = envelope.request_get_calibration_material_settings();
      // Here the key has two parts, machine serial and tool type, and the set request has to give
      // both in the same way to reach the same settings.
      envelope.mutable_response_get_calibration_material_settings()->set_calibration_material_settings_data(
          store.GetCalibrationMaterialSettings(request.machine_serial(), request.tool_type()));
      break;
    }
    case Envelope::kRequestSetCalibrationMaterialSettings: {
      const auto& request = envelope.request_set_calibration_material_settings();
      store.SetCalibrationMaterialSettings(request.machine_serial(), request.tool_type(),
                                           request.calibration_material_settings_data());
      envelope.mutable_response_set_calibration_material_settings();
      break;
    }
    case Envelope::kRequestGetMachinePressureSettings:
      // Keyed by the machine serial alone, unlike the calibration settings above, which also take
      // a tool type.
      envelope.mutable_response_get_machine_pressure_settings()->set_machine_pressure_settings_data(
          store.GetMachinePressureSettings(envelope.request_get_machine_pressure_settings().machine_serial()));
      break;
    case Envelope::kRequestSetMachinePressureSettings: {
      const auto& request = envelope.request_set_machine_pressure_settings();
      store.SetMachinePressureSettings(request.machine_serial(), request.machine_pressure_settings_data());
      envelope.mutable_response_set_machine_pressure_settings();
      break;
    }
    case Envelope::kRequestGetTagsByType:
      envelope.mutable_response_get_tags_by_type()->set_tag_data(
          store.GetTagsByType(envelope.request_get_tags_by_type().tag_type()));
      break;
    case Envelope::kRequestSetTagsByType: {
      // The tag type is the key and the data is handed over as one value, so the dispatcher never
      // looks at single tags.
      const auto& request = envelope.request_set_tags_by_type();
      store.SetTagsByType(request.tag_type(), request.tag_data());
      envelope.mutable_response_set_tags_by_type();
      break;
    }
    case Envelope::kRequestGetMachineFamilies:
      envelope.mutable_response_get_machine_families()->set_machine_families_data(store.GetMachineFamiliesData());
      break;
    case Envelope::kRequestSetMachineFamilies:
      store.SetMachineFamiliesData(envelope.request_set_machine_families().machine_families_data());
      envelope.mutable_response_set_machine_families();
      break;
    case Envelope::kRequestGetCountries:
      envelope.mutable_response_get_countries()->set_countries_data(store.GetCountriesData());
      break;
    case Envelope::kRequestSetCountries:
      store.SetCountriesData(envelope.request_set_countries().countries_data());
      envelope.mutable_response_set_countries();
      break;
    case Envelope::kRequestDeleteUserInfo:
      store.DeleteUserInfo();
      envelope.mutable_response_delete_user_info();
      break;
    case Envelope::kRequestGetAllImageIds: {
      const auto& request = envelope.request_get_all_image_ids();
      // Both flags are passed by position, font images first and pattern images second, so they
      // must stay in the order of the store's parameters.
      Fill(envelope.mutable_response_get_all_image_ids()->mutable_image_ids(),
           store.GetAllImageIDs(request.include_font_images(), request.include_only_pattern_images()));
      break;
    }
    case Envelope::kRequestGetImagesByIds:
      // The response member is spelled "image_by_ids" although the request says "images_by_ids";
      // the set request below has the same difference, so neither name can be derived from the
      // other.
      Fill(envelope.mutable_response_get_image_by_ids()->mutable_images_data(),
           store.GetImagesByIDs(ToVector(envelope.request_get_images_by_ids().image_ids())));
      break;
    case Envelope::kRequestSetImagesByIds: {
      const auto& request = envelope.request_set_images_by_ids();
      // One timestamp covers the whole batch; images that need different ones must come in
      // separate requests.
      store.SetImagesByIDs(ToVector(request.images_data()), request.canvas_cache_timestamp());
      envelope.mutable_response_set_image_by_ids();
      break;
    }
    case Envelope::kRequestDeleteImagesByIds:
      store.DeleteImagesByIDs(ToVector(envelope.request_delete_images_by_ids().image_ids()));
      envelope.mutable_response_delete_images_by_ids();
      break;
    case Envelope::kRequestSetEntityIdByImageId:
      // Despite the singular name, the request carries a list, and each element is a message that
      // brings its own data for the store to match up.
      store.SetEntityIDsByImageIDs(ToVector(envelope.request_set_entity_id_by_image_id().images_data()));
      envelope.mutable_response_set_entity_id_by_image_id();
      break;
    case Envelope::kRequestGetFontMetricsById:
      envelope.mutable_response_get_font_metrics_by_id()->set_font_metric_data(
          store.GetFontMetrics(envelope.request_get_font_metrics_by_id().font_id()));
      break;
    case Envelope::kRequestSetFontMetricsById: {
      const auto& request = envelope.request_set_font_metrics_by_id();
      // Metrics and characters are stored by two separate requests under the same font id, so a
      // host that changes both has to send both.
      store.SetFontMetrics(request.font_id(), request.font_metric_data());
      envelope.mutable_response_set_font_metrics_by_id();
      break;
    }
    case Envelope::kRequestGetFontCharsById:
      envelope.mutable_response_get_font_chars_by_id()->set_font_chars_data(
          store.GetFontCharacters(envelope.request_get_font_chars_by_id().font_id()));
      break;
    case Envelope::kRequestSetFontCharsById: {
      const auto& request = envelope.request_set_font_chars_by_id();
      store.SetFontCharacters(request.font_id(), request.font_chars_data());
      envelope.mutable_response_set_font_chars_by_id();
      break;
    }
    case Envelope::kRequestGetAllFontFamilies:
      // The flag from the request is handed on as it is; which families it lets through is decided
      // in the store.
      Fill(envelope.mutable_response_get_all_font_families()->mutable_all_font_families_data(),
           store.GetAllFontFamilies(envelope.request_get_all_font_families().include_canvas_cache()));
      break;
    case Envelope::kRequestSetFontFamily: {
      const auto& request = envelope.request_set_font_family();
      // The family, its list of fonts and one timestamp go over in a single call, so the
      // dispatcher never leaves a family half handed over.
      store.SetFontFamily(request.font_family_data(), ToVector(request.font_family_fonts()),
                          request.canvas_cache_timestamp());
      envelope.mutable_response_set_font_family();
      break;
    }
    case Envelope::kRequestDeleteFontsByFamilies:
      // Families are deleted by name, not by a numeric id, so ToVector takes its string overload
      // here.
      store.DeleteFontFamiliesByFontFamilyNames(
          ToVector(envelope.request_delete_fonts_by_families().font_families_names()));
      envelope.mutable_response_delete_fonts_by_families();
      break;
    case Envelope::kRequestCommitByTimestamp:
      // The cast converts the field to the signed 64-bit type that the store takes.
      store.CommitByTimestamp(static_cast<int64_t>(envelope.request_commit_by_timestamp().timestamp()));
      envelope.mutable_response_commit_by_timestamp();
      break;
    case Envelope::kRequestClearCanvasCache:
      // Unlike the other clearing requests, this one returns data: the list of image ids from the
      // store goes into the answer, and an empty list is a valid result.
      Fill(envelope.mutable_response_clear_canvas_cache()->mutable_remaining_image_ids_after_clear(),
           store.ClearCanvasCache());
      break;
    case Envelope::kRequestGetCanvasesForEntityIds:
      Fill(envelope.mutable_response_get_canvases_for_entity_ids()->mutable_entity_id_canvases_data(),
           store.GetCanvasesForEntityIDs(ToVector(envelope.request_get_canvases_for_entity_ids().entity_ids())));
      break;
    case Envelope::kRequestAppendEventData:
      // The event text is passed on as received; nothing is decoded here, and the get request
      // below returns the store's text in the same untouched way.
      store.AppendEventData(envelope.request_append_event_data().base64_event_data());
      envelope.mutable_response_append_event_data();
      break;
    case Envelope::kRequestGetEventData:
      envelope.mutable_response_get_event_data()->set_base64_event_data(store.GetEventData());
      break;
    case Envelope::kRequestDeleteEventData:
      store.DeleteEventData();
      envelope.mutable_response_delete_event_data();
      break;
    case Envelope::kRequestRefreshDatabase:
      // No arguments and no result: the empty response only tells the host that the call returned
      // without an error.
      store.RefreshDatabase();
      envelope.mutable_response_refresh_database();
      break;
    case Envelope::kRequestLinkFamilyToFontId:
      // Another singular name over a list: all the links in the request are handed to the store
      // together.
      store.LinkFontFamilyToFontIDs(ToVector(envelope.request_link_family_to_font_id().font_family_ids()));
      envelope.mutable_response_link_family_to_font_id();
      break;
    case Envelope::kRequestUpdateImageIsPattern:
      store.UpdateImagesArePatternImages(ToVector(envelope.request_update_image_is_pattern().images_data()));
      envelope.mutable_response_update_image_is_pattern();
      break;
    case Envelope::kRequestSetCanvasEntityIds:
      // The store method is named by canvas where the request is named by entity ids; each list
      // element carries both sides of the link.
      store.SetEntityIDsByCanvasID(ToVector(envelope.request_set_canvas_entity_ids().entity_id_to_canvas_data()));
      envelope.mutable_response_set_canvas_entity_ids();
      break;
    case Envelope::kRequestGetCanvasDetailsAndSize:
      Fill(envelope.mutable_response_get_canvas_details_and_size()->mutable_canvas_data(),
           store.GetCanvasDetailsAndSize(ToVector(envelope.request_get_canvas_details_and_size().canvas_ids())));
      break;
    case Envelope::kRequestGetBitmapFillById: {
      const auto& request = envelope.request_get_bitmap_fill_by_id();
      // Only the image id is converted, to the unsigned type the store uses; the fill id is passed
      // as it is.
      envelope.mutable_response_get_bitmap_fill_by_id()->set_bitmap(
          store.GetBitmapFillById(static_cast<uint32_t>(request.image_id()), request.fill_id()));
      break;
    }
    case Envelope::kRequestSetFontFamilyOtf: {
      const auto& request = envelope.request_set_font_family_otf();
      // Takes the same three arguments as the plain font family request but calls a different
      // store method and sets a different response, so a change to one case usually has to be
      // repeated in the other.
      store.SetFontFamilyOTF(request.font_family_data(), ToVector(request.font_family_fonts()),
                             request.canvas_cache_timestamp());
      envelope.mutable_response_set_font_family_otf();
      break;
    }
    case Envelope::kRequestGetOtfFontFilePaths: {
      // The result is kept in a local because it maps families to lists of files, a shape that
      // Fill cannot copy into the response; the loops below build the nested messages by hand.
      const auto paths =
          store.GetOTFFontFilePaths(ToVector(envelope.request_get_otf_font_file_paths().font_family_names()));
      auto* response = envelope.mutable_response_get_otf_font_file_paths();
      for (const auto& [family, files] : paths) {
        // One entry is added for each family, in the order the store's container gives them.
        // Family A with files x and y and family B with none make two entries, holding two paths
        // and no path.
        NativeLocalData::PBFontFilePaths* entry = response->add_font_file_paths();
        entry->set_font_family_name(family);
        for (const std::string& file : files) entry->add_font_id_paths(file);
      }
      break;
    }
    // Reached by an envelope with no request set, by a response-only envelope and by a request
    // member that has no case above. It throws instead of returning, so an unknown request is
    // never reported as handled.
    default:
      common_throw_error(kCommonStatusInvalidParameter,
                         "Invalid or unhandled message type" + Envelope::descriptor()->full_name(), "");
  }
  // Reached only through a break, which means that the store call succeeded and a response member
  // is set.
  return true;
}
