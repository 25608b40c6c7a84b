library(testthat)
library(Rudirod)

test_check("Rudirod")
