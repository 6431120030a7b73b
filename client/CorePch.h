#pragma once

#include <QtCore>
