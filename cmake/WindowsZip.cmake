# Packs the portable zip from an installed folder, whose files all have the commit's time: in
# the order of their names, so that a commit's zip is the same bytes whenever and wherever it
# is made.
#   cmake -DFOLDER=DIR -DOUTPUT=FILE -P WindowsZip.cmake
# DIR's own name is the zip's top folder.
get_filename_component(_parent ${FOLDER} DIRECTORY)
file(GLOB_RECURSE _files RELATIVE ${_parent} ${FOLDER}/*)
list(SORT _files)
list(JOIN _files "\n" _list)
file(WRITE ${OUTPUT}.files "${_list}\n")
file(REMOVE ${OUTPUT})
# Info-ZIP's zip without the extra fields (-X), which would carry each file's change time and
# owner; its DOS times are UTC here, and without folder entries (-D).
find_program(_zip zip REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${_zip} -q -X -D ${OUTPUT} -@
                INPUT_FILE ${OUTPUT}.files
                WORKING_DIRECTORY ${_parent} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT}.files)
