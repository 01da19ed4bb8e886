# The program's folders, for the program and for the fuzz targets' own build.
# Every folder's sources are picked up by glob so that adding a file never
# means editing a list; a new folder is named here once.
set(LACUNIER_MODULES console console/terminal console/scripted screen documents editor rules files program)
