/*
 * Checks the error object that common_throw_error raises: a pointer to a CommonError with a
 * status, the errno of that moment, two further codes, a message and a detail. The helper sets
 * errno, provokes the throw and hands the caught pointer to a unique_ptr, so the field tests can
 * read the object and it is freed afterwards. An empty message is filled with the strerror text,
 * while an empty detail stays empty.
 */
#include "util/CommonError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CommonError> Catch(CommonStatus status, const std::string& message, const std::string& detail,
                                   int errnoAtThrow) {
  try {
    // Set directly before the call, since a library call in between could overwrite errno.
    errno = errnoAtThrow;
    common_throw_error(status, message, detail);
  } catch (CommonError* error) {
    return std::unique_ptr<CommonError>(error);
  }
  return nullptr;
}

TEST(CommonError, CarriesStatusErrnoMessageAndDetail) {
  auto error = Catch(kCommonStatusInvalidParameter, "bad key", "while decrypting", ENOENT);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->status, 10);
  EXPECT_EQ(error->errorNumber, ENOENT);
  EXPECT_EQ(error->thirdCode, 4);
  EXPECT_EQ(error->fourthCode, 5);
  EXPECT_EQ(error->message, "bad key");
  EXPECT_EQ(error->detail, "while decrypting");
}

TEST(CommonError, EmptyMessageBecomesTheErrnoText) {
  for (int number : {0, ENOENT, EACCES}) {
    auto error = Catch(kCommonStatusExceptionThrown, "", "", number);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, std::strerror(number)) << number;
    EXPECT_EQ(error->detail, "") << "an empty detail never takes the error text";
    EXPECT_EQ(error->thirdCode, 4);
    EXPECT_EQ(error->fourthCode, 5);
  }
}

TEST(CommonError, IsThrownAsAPointer) {
  bool caughtByValue = false, caughtPointer = false;
  try {
    try {
      common_throw_error(kCommonStatusObjectMissing, "x", "");
    } catch (const CommonError&) {
      caughtByValue = true;
    }
  } catch (CommonError* error) {
    // A handler for the pointer type owns the object and has to delete it.
    caughtPointer = true;
    delete error;
  }
  EXPECT_FALSE(caughtByValue);
  EXPECT_TRUE(caughtPointer);
}

}  // namespace
