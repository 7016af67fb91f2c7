// Turns the exception in flight into the text the host is told.
#include "base/CaughtExceptionText.h"

#include <memory>

#include "util/CommonError.h"

std::string CaughtExceptionText(const std::string& fallback) {
  try {
    throw;
  } catch (const char* text) {
    return text ? text : fallback;
  } catch (const std::string& text) {
    return text;
  } catch (CommonError* error) {
    const std::unique_ptr<CommonError> owned(error);
    return owned ? owned->message : fallback;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return fallback;
  }
}
