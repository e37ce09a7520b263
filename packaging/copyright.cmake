# Writes the package's machine-readable copyright file: packaging/copyright.in, then each licence in full as
# the tree holds it (LICENSE, LICENSES/CC-BY-4.0.txt), so that the texts have one place.
# usage: cmake -DSOURCE_DIR=... -DCONTACT=... -DOUTPUT=... -P copyright.cmake

# A licence text as the body of a copyright paragraph: each line after one blank, an empty line as " .".
function(licence_paragraph name text out)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  # Twice: a run of empty lines shares the newlines that the pattern matches.
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "License: ${name}\n ${text}\n" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/packaging/copyright.in header)
string(REPLACE "@CORDALUNE_CONTACT@" "${CONTACT}" header "${header}")
# The MIT text without its title and copyright line, which the Files paragraphs give.
file(READ ${SOURCE_DIR}/LICENSE mit)
string(FIND "${mit}" "Permission is hereby granted" start)
string(SUBSTRING "${mit}" ${start} -1 mit)
file(READ ${SOURCE_DIR}/LICENSES/CC-BY-4.0.txt ccby)
licence_paragraph(Expat "${mit}" mit)
licence_paragraph(CC-BY-4.0 "${ccby}" ccby)
file(WRITE ${OUTPUT} "${header}\n${mit}\n${ccby}")
