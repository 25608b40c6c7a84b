# The termination texts as the result list reports them.

texts <- function(codes) .Call(Rudirod:::optite_message, codes)

test_that("every code from -12 to 8 has its own text", {
  all <- texts(as.double(-12:8))
  expect_length(unique(all), 21L)
  expect_false("variable optite undefined on exit" %in% all)
  expect_identical(texts(-2), "stepsizeselection: no acceptable stepsize in [sigsm,sigla]")
  expect_identical(texts(0), "KT-conditions satisfied, no further correction computed")
  expect_identical(texts(-10), "constraint evaluation returns error with current point")
})

test_that("the text of code 8 keeps its 32 trailing blanks", {
  t8 <- texts(8)
  expect_identical(nchar(t8), 57L)
  expect_identical(t8, paste0("user required termination", strrep(" ", 32)))
})

test_that("codes are truncated toward zero; values without a code say so", {
  expect_identical(texts(2.7), texts(2))
  expect_identical(texts(-10.5), texts(-10))
  expect_identical(texts(-0.9), texts(0))
  expect_identical(texts(-12.5), texts(-12))
  expect_identical(texts(c(9, -14, NaN, 1e30, -1e30)),
                   rep("variable optite undefined on exit", 5))
  expect_identical(texts(-11), "objective function appears unbounded below")
})
