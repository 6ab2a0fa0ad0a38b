# The fits as an R user writes them: data.table's fread for the file (its
# default threads), lm for the model.
#
#   Rscript datatable_fit.R FILE quadratic|power [B]
suppressPackageStartupMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
d <- fread(args[1], skip = 6, header = FALSE, sep = " ", col.names = c("h", "q"))
if (args[2] == "power") {
  b <- as.numeric(args[3])
  fit <- lm(log(q) ~ log(h - b), data = d)
  cat(sprintf("a= %.10f\nm= %.10f\n", exp(coef(fit)[[1]]), coef(fit)[[2]]))
} else {
  fit <- lm(q ~ h + I(h^2), data = d)
  cat(sprintf("a0= %.10f\na1= %.10f\na2= %.10f\n", coef(fit)[[1]], coef(fit)[[2]], coef(fit)[[3]]))
}
