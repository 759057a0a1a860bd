#include "model/FileError.h"
#include "model/RegionLoaders.h"

#include <gtest/gtest.h>
