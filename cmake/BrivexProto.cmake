# brivex_proto_library(<target> <file.proto>...): one static library of generated
# code per schema, so a change to hand-written code never recompiles messages.
find_package(Protobuf REQUIRED)

function(brivex_proto_library target)
  add_library(${target} STATIC)
  protobuf_generate(TARGET ${target} LANGUAGE cpp
                    PROTOS ${ARGN}
                    IMPORT_DIRS "${CMAKE_CURRENT_SOURCE_DIR}"
                    PROTOC_OUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(${target} PUBLIC protobuf::libprotobuf)
  # Generated code is not ours to warn about, and each generated file keeps tables of
  # the same names at file scope, so the files cannot be compiled as one.
  target_compile_options(${target} PRIVATE -w)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  brivex_compile_as_scaffolding(${target})
endfunction()
