# The platform formats: the zip writer, Moodle XML and H5P, read back by
# tools that share no code with the writers (unzip, Python's zipfile).
target_link_libraries(lacunier_tests PRIVATE lacunier_platforms)
