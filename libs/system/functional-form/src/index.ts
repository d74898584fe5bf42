// Published to micro-frontends through the shell's share scope; importing it
// registers the built-in form inputs.
import './inputs/registerBuiltinInputs';

export {
  FunctionalForm,
  ASYNC_CHECK_DELAY_MS,
  type FunctionalFormCallbacks,
  type FunctionalFormLabels,
  type FunctionalFormProps,
} from './form/FunctionalForm';
export { FieldRow, type FieldRowProps } from './form/FieldRow';
export { isFieldVisible } from './form/visibility';
export { buildSubmitPayload } from './form/buildSubmitPayload';
export {
  FlowCatalogProvider,
  useFlowCatalogLoader,
  type FlowCatalogEntry,
  type FlowCatalogLoader,
} from './FlowCatalogProvider';
export { ActionButton, type ActionButtonProps, type ActionButtonVariant } from './ActionButton';
export { mergeStyle } from './mergeStyle';
export {
  getFormInput,
  hasFormInput,
  listFormInputs,
  registerFormInput,
  type FormInputContext,
  type FormInputDefinition,
  type FormInputMode,
  type FormInputOptionItem,
} from './inputs/formInputRegistry';
export { AssetDownloadControl, type AssetDownloadControlProps } from './inputs/AssetDownloadControl';
export { UPLOAD_FAILED_MESSAGE, uploadTooLargeMessage } from './inputs/AssetUpload';
export { uploadLimitBytes, safeAssetUrl } from './inputs/assetUrls';
export { toIsoDateOnly } from './inputs/DateInput';
export { MAX_DIGITS, parseDigitsToAmount, formatMaskedAmount } from './inputs/moneyMask';
export { setItemPathParam } from './embedded/setItemPathParam';
