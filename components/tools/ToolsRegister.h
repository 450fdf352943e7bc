// Registers the tool library's classes for form resources (and the standard controls they stand on).
#pragma once

void RegisterToolComponents();
