# SQLCipher 4.5.5 and SQLiteCpp 3.2.1, fetched by scripts/third-party/sqlcipher.sh into
# third_party/, built here as two static libraries:
#   brivex_sqlcipher  the amalgamation with its codec over OpenSSL's libcrypto
#   brivex_sqlitecpp  SQLiteCpp compiled against that amalgamation's header, so that
#                     Database::key reaches the codec
# The system's libsqlite3 must never meet these in one program: the include folder
# below comes before the system's, and nothing here links -lsqlite3.
set(BRIVEX_SQLCIPHER_DIR "${PROJECT_SOURCE_DIR}/third_party/sqlcipher")
set(BRIVEX_SQLITECPP_DIR "${PROJECT_SOURCE_DIR}/third_party/sqlitecpp")
if(NOT EXISTS "${BRIVEX_SQLCIPHER_DIR}/sqlite3.c" OR NOT EXISTS "${BRIVEX_SQLITECPP_DIR}/src/Database.cpp")
  message(FATAL_ERROR "SQLCipher or SQLiteCpp sources are missing in ${PROJECT_SOURCE_DIR}/third_party: "
                      "run scripts/third-party/sqlcipher.sh")
endif()

find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Threads REQUIRED)

add_library(brivex_sqlcipher STATIC "${BRIVEX_SQLCIPHER_DIR}/sqlite3.c")
target_include_directories(brivex_sqlcipher SYSTEM BEFORE PUBLIC "${BRIVEX_SQLCIPHER_DIR}")
# Public: sqlite3.h declares the key calls only under SQLITE_HAS_CODEC, and SQLiteCpp
# must know that extension loading is left out. Temporary tables and indices stay in
# memory, so that no unencrypted temporary file ever reaches the disk.
target_compile_definitions(brivex_sqlcipher
  PUBLIC SQLITE_HAS_CODEC SQLITE_OMIT_LOAD_EXTENSION
  PRIVATE SQLCIPHER_CRYPTO_OPENSSL SQLITE_TEMP_STORE=2 SQLITE_THREADSAFE=1)
target_link_libraries(brivex_sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads m)
# Not our code to warn about or to instrument (sanitizing the 9 MB amalgamation takes
# minutes per build); optimised even in debug builds, since the key derivation runs at
# every open. Our calls into it stay instrumented on our side.
target_compile_options(brivex_sqlcipher PRIVATE -w -O2 -fno-sanitize=all)

file(GLOB BRIVEX_SQLITECPP_SOURCES CONFIGURE_DEPENDS "${BRIVEX_SQLITECPP_DIR}/src/*.cpp")
add_library(brivex_sqlitecpp STATIC ${BRIVEX_SQLITECPP_SOURCES})
target_include_directories(brivex_sqlitecpp SYSTEM PUBLIC "${BRIVEX_SQLITECPP_DIR}/include")
target_link_libraries(brivex_sqlitecpp PUBLIC brivex_sqlcipher)
target_compile_options(brivex_sqlitecpp PRIVATE -w)
