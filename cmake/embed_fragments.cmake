# Embeds every JSON fragment of a folder into one generated source file as raw strings, so the
# program carries its built-in words. Editing, adding or removing a fragment re-runs CMake.
function(kw_embed_fragments out_var fragment_dir generated)
  file(GLOB fragments CONFIGURE_DEPENDS ${fragment_dir}/*.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fragments})
  set(items "")
  foreach(fragment IN LISTS fragments)
    file(READ ${fragment} text)
    get_filename_component(name ${fragment} NAME)
    string(FIND "${text}" ")kwfrag\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${fragment} holds the raw-string end marker )kwfrag\"")
    endif()
    string(APPEND items "    Fragment{\"${name}\", R\"kwfrag(${text})kwfrag\"},\n")
  endforeach()
  list(LENGTH fragments count)
  file(WRITE ${generated}.new
    "// Generated from ${fragment_dir} by cmake/embed_fragments.cmake.\n"
    "#include <array>\n\n#include \"core/i18n.hpp\"\n\n"
    "namespace ac_core::i18n {\n\n"
    "namespace {\nconst std::array<Fragment, ${count}> FRAGMENTS{\n${items}};\n}  // namespace\n\n"
    "std::span<const Fragment> builtin_fragments() { return FRAGMENTS; }\n\n"
    "}  // namespace ac_core::i18n\n")
  file(COPY_FILE ${generated}.new ${generated} ONLY_IF_DIFFERENT)
  file(REMOVE ${generated}.new)
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()
