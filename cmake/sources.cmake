# Every folder's sources are found by globbing, so adding a file needs no edit here.
function(kw_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    ${dir}/*.cpp ${dir}/*.hpp ${dir}/*.h ${dir}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
