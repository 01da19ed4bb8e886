# Builds the page's template from its web files: page.html with page.css and
# the scripts put inline in place of their <link> and <script src>, as a C++
# string. Run as cmake -DSOURCE=dir -DOUTPUT=file -P embed.cmake.
file(READ ${SOURCE}/page.html html)
file(READ ${SOURCE}/page.css css)
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${css}</style>" html "${html}")
foreach(script exercise.js wording.js page.js)
  file(READ ${SOURCE}/${script} js)
  string(FIND "${js}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds </script, which would end the inline script")
  endif()
  string(REPLACE "<script src=\"${script}\"></script>" "<script>\n${js}</script>" html "${html}")
endforeach()
foreach(left "src=\"" "href=\"")
  string(FIND "${html}" "${left}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the page still refers to a file (${left}): everything must be inline")
  endif()
endforeach()
string(FIND "${html}" ")pupilspage\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "the page holds the raw string's closing delimiter")
endif()
file(WRITE ${OUTPUT}.new "// Generated from pupils/page.html, page.css and its scripts.\n"
  "#include \"pupils/pagewriter.h\"\n\n"
  "const std::string_view PupilsPageTemplate = R\"pupilspage(${html})pupilspage\";\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
