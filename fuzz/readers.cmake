# Readers of the other subsystems' files: the sawing table, the requirement
# file, the harvest log cache, the raster, the settings file and the
# drawing-file memo preparation.
tembrook_add_fuzzer(fuzz_kidori SOURCES FuzzKidori.cpp LIBS tembrook_members)
tembrook_add_fuzzer(fuzz_members_file SOURCES FuzzMembersFile.cpp LIBS tembrook_members)
tembrook_add_fuzzer(fuzz_harvest_log SOURCES FuzzHarvestLog.cpp LIBS tembrook_harvest)
tembrook_add_fuzzer(fuzz_raster SOURCES FuzzRaster.cpp LIBS tembrook_map)
tembrook_add_fuzzer(fuzz_settings SOURCES FuzzSettings.cpp LIBS tembrook_app)
tembrook_add_fuzzer(fuzz_jwc_memo SOURCES FuzzJwcMemo.cpp LIBS tembrook_canvas)
tembrook_add_fuzzer(fuzz_bmp_cache SOURCES FuzzBmpCache.cpp LIBS tembrook_canvas)
# Command-line input from scripts: the world file of `gis --world-file` and the
# batch command's arguments.
tembrook_add_fuzzer(fuzz_world_file SOURCES FuzzWorldFile.cpp LIBS tembrook_gis)
tembrook_add_fuzzer(fuzz_batch_args SOURCES FuzzBatchArgs.cpp LIBS tembrook_batch)
# Files a user hands over: plans, and the declaration of an imported region.
tembrook_add_fuzzer(fuzz_plan SOURCES FuzzPlan.cpp LIBS tembrook_plan)
tembrook_add_fuzzer(fuzz_region_declaration SOURCES FuzzRegionDeclaration.cpp LIBS tembrook_model)
