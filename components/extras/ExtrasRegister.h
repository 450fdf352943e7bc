// Registers the classes of this library for form resources (and the standard controls they stand on).
#pragma once

void RegisterExtrasComponents();
