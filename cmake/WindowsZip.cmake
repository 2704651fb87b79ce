# Packs the portable zip from an installed folder: its files in the order of their names and
# with the one time, so that a commit's zip is the same bytes whenever and wherever it is made.
#   cmake -DFOLDER=DIR -DOUTPUT=FILE -DTIME=SECONDS -P WindowsZip.cmake
# DIR's own name is the zip's top folder.
get_filename_component(_parent ${FOLDER} DIRECTORY)
get_filename_component(_top ${FOLDER} NAME)
file(GLOB_RECURSE _files RELATIVE ${_parent} ${FOLDER}/*)
list(SORT _files)
list(JOIN _files "\n" _list)
file(WRITE ${OUTPUT}.files "${_list}\n")
file(REMOVE ${OUTPUT})
# tar's --mtime takes a date; TIMESTAMP gives SOURCE_DATE_EPOCH's.
set(ENV{SOURCE_DATE_EPOCH} ${TIME})
string(TIMESTAMP _time "%Y-%m-%d %H:%M:%S UTC" UTC)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip "--mtime=${_time}"
                        --files-from=${OUTPUT}.files
                WORKING_DIRECTORY ${_parent} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT}.files)
